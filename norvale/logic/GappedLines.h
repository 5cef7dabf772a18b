#pragma once

#include "norvale/logic/LineStore.h"

#include <cstddef>
#include <string>
#include <vector>

// Lines kept with a gap of free places where the last change was, as a text editor keeps
// its characters: a run of changes at one place, such as line breaks typed at the top of a
// long list, moves the lines after it once instead of at every change. Whole-list work reads
// the lines in one piece through lines(), which closes the gap.
class GappedLines {
public:
    // The places to reserve for a list of `lines` lines that will be edited: its first gap
    // then fits beside them, and the first change moves only the lines after it.
    static std::size_t placesFor(std::size_t lines);

    std::size_t size() const { return places_.size() - gapLength(); }
    std::string_view operator[](std::size_t index) const
    {
        return places_[index < gapStart_ ? index : index + gapLength()];
    }

    // Puts `lines` in place of the `count` lines from `first`.
    void replace(std::size_t first, std::size_t count, const std::vector<std::string>& lines);
    // The lines in one piece, to read or to change as a whole.
    LineStore& lines();

private:
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }
    void moveGapTo(std::size_t index);
    void widenGap(std::size_t length);

    // The gap's places are empty views.
    LineStore places_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
};
