#pragma once

#include "norvale/listbox/LineMemo.h"
#include "norvale/listbox/MemoEditor.h"

// The box's editor itself, which the window never gets: tests and the bench type into it,
// paste, and read its document, with lines set in bulk already in it.
struct LineMemoTesting {
    static QsciScintilla& editor(LineMemo& memo)
    {
        memo.updateDocument();
        return *memo.editor_;
    }
};
