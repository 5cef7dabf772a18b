#pragma once

#include "norvale/logic/LineList.h"

#include <cstddef>
#include <functional>
#include <string>

class LineMemo;

// Runs the same steps on the window's text box and on a plain list, each as the list
// contract defines it: the list's own edits, bulk changes, edits typed into the editor
// (long lines among the lines they touch), work run aside with a call of the box meanwhile,
// and turns of the event loop. After every step the two must hold the same lines, and the
// editor must show them; a call made while work runs aside must be refused.
class ListSequence {
public:
    // Gives a number below its argument: from a seeded generator in the tests, from the
    // input in the fuzz target.
    using Chooser = std::function<std::size_t(std::size_t)>;

    ListSequence(LineMemo& memo, Chooser choose);

    // Runs one step and says what it was.
    std::string step();
    // Empty when the box and the plain list agree; otherwise where they differ.
    std::string difference();

private:
    std::string put();
    std::string add();
    std::string remove();
    std::string removeSome();
    std::string setAll();
    std::string reverse();
    std::string typeText();
    std::string deleteTyped();
    std::string turnTheLoop();
    std::string changeAside();
    std::string scanAside();

    // Runs `work`, which runs aside a job that calls `waitForCall` first, while one of the
    // box's calls is made here meanwhile; says which, and notes what went wrong with it.
    using AsideWork = std::function<void(const std::function<void()>& waitForCall)>;
    std::string callWhileAside(const AsideWork& work);
    // Empty when the box refused the call and kept its count; otherwise what it did.
    std::string callRefused(std::size_t call, int countBefore);

    int anyIndex();
    std::size_t anyColumn(std::size_t size);
    std::string lineText();
    std::string typedText();
    bool documentEndsInLineBreak();
    // Where a byte column of a shown list line is in the editor's document.
    long positionOf(int line, std::size_t column);

    LineMemo& memo_;
    VectorLineList model_;
    Chooser choose_;
    // What went wrong in a step apart from the lines, which difference() tells first.
    std::string failure_;
};
