#pragma once

#include "norvale/logic/GappedLines.h"
#include "norvale/logic/LineList.h"

#include <QWidget>
#include <Qsci/qsciscintilla.h>

#include <cstdint>
#include <optional>

class MemoEditor;
class QTimer;

// The seed-list window's text box, which is the list itself. It shows single-byte text:
// each byte appears as its Windows-1252 character, lines are separated by CR LF, and a
// lone CR or LF inside a line appears as the symbol ␍ or ␊ so that it stays in its line
// and can be seen. Every byte value therefore survives a trip through the box; a typed
// character the code page cannot hold becomes '?'. Lines are never wrapped. Laying out a
// line of many megabytes would freeze the window, so a line longer than LongestShownLine
// bytes shows only its start and then '…', while the list keeps it whole; a hand edit of
// such a line makes it what is shown.
//
// The lines are the list; the editor's document shows them. The list's own edits change
// both. An edit made in the editor (typed, pasted, undone) changes the document first and
// is read back into the lines, only the lines it touched, before the next edit or the next
// look at the list. Filling the document dominates a bulk operation, so lines set in bulk
// reach the document once, when it is first needed: before any event reaches the editor,
// when the editor is asked for, or when control returns to the event loop. Until then the
// old document is read-only, and an edit that the editor's own calls force into it is
// replaced with the rest of it.
//
// A bulk change of a long list, and the filling of a large document, run on a thread of
// their own while the window goes on repainting and answering; what the user types waits
// until they end.
class LineMemo : public QWidget, public LineList {
public:
    // The error a list too long for the editor raises.
    static constexpr const char* TooLongText = "Lista troppo lunga per la casella di testo";

    explicit LineMemo(QWidget* parent = nullptr);
    ~LineMemo() override;

    int count() const override;
    std::string get(int index) const override;
    void put(int index, std::string_view text) override;
    void add(std::string_view text) override;
    void remove(int index) override;
    void clear() override;

    void setLines(LineStore lines) override;
    const LineStore& view() const override;
    void changeLines(const LinesChange& change, NewPairs pairs = NewPairs::Possible) override;
    void scanLines(const LinesScan& scan) override;
    void removeLines(const std::vector<int>& ascending) override;
    // A list whose shown text passes LongestDocument raises TooLongText.
    void requireRoomFor(const LineStore& lines) const override;

    // The editor, showing the list: for placing, naming and typing into it. What is edited
    // through it becomes part of the list.
    QsciScintilla& editor();
    // Puts lines set in bulk into the document now.
    void updateDocument();
    // Runs `work`, which reads a new list aside, with the document put away, so that its
    // memory is free for the new lines; the box is empty meanwhile and shows the list, new
    // or kept, once `work` has ended.
    void runWithoutDocument(const std::function<void()>& work);
    bool documentShown() const { return !documentStale_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lines of the document that an edit made in the editor may have changed: all but the
    // first `head` and the last `tail`, of the `documentLines` it had before.
    struct EditedLines {
        long head;
        long tail;
        long documentLines;
    };

    // Notes which document lines an edit that is about to happen touches, once the lines
    // an earlier one changed are read back.
    void noteEdit(int position, int type, int length);
    // Reads the lines that an edit in the editor changed back into the list.
    void readEditedLines() const;
    // Gives the first or else the last line read back the whole text of the first or last
    // edited line when it still shows the same, so that a long line keeps it unless edited
    // itself.
    static void restoreUnchangedLine(std::vector<std::string>& read, std::string_view first,
                                     std::string_view last);
    // Runs the list's own edit of one place on the lines and, when shown, on the document.
    void editBoth(const std::function<void()>& document,
                  const std::function<void(LineStore&)>& lines);
    // Runs `work`, during which another thread may change or replace the lines; the
    // document is refilled once it has ended.
    void runWithListAside(const std::function<void()>& work);
    // Runs bulk work on the lines in place for a short list, and for a long one aside while
    // the window answers.
    void runOnLines(const std::function<void()>& work);
    void markDocumentStale();
    void keepDocumentStale();
    // Fills a new document with the lines; false when a request to quit stopped it.
    bool showLines();

    MemoEditor* editor_ = nullptr;
    mutable GappedLines lines_;
    mutable std::optional<EditedLines> edited_;
    // The lines changed in bulk and the document still shows an older text.
    bool documentStale_ = false;
    // The list's own edit of the document is under way.
    bool editingBoth_ = false;
    // A bulk change or scan of a long list, or an import's reading, runs on another thread,
    // which alone may touch the lines.
    bool changingAside_ = false;
    // The list's count when that work aside began, which the count stays meanwhile.
    int countAside_ = 0;
    QTimer* updateTimer_ = nullptr;
};
