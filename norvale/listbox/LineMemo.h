#pragma once

#include "norvale/logic/GappedLines.h"
#include "norvale/logic/LineList.h"

#include <QWidget>

#include <cstddef>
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
// when updateDocument is called, or when control returns to the event loop. Until then the
// old document is read-only. The window gets the editor's font and name, not the editor:
// its text is the list's alone.
//
// A bulk change or scan of a long list, and the filling of a large document, run on a thread
// of their own while the window goes on repainting and answering; what the user types waits
// until they end. Meanwhile that thread alone touches the lines: the count stays the one
// from before, and every other call of the box raises BusyText.
class LineMemo : public QWidget, public LineList {
public:
    // The error a list too long for the editor raises.
    static constexpr const char* TooLongText = "Lista troppo lunga per la casella di testo";
    // The error a call raises while the lines are changed or scanned aside.
    static constexpr const char* BusyText = "Lista in uso da un'altra operazione";
    // From this many lines a bulk change or scan runs on a thread of its own.
    static constexpr std::size_t LinesWorthAThread = 1 << 17;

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

    // The editor draws with a font of its own rather than the one the box inherits.
    void setEditorFont(const QFont& font);
    // The name screen readers give the editor, which is what they find in the box.
    void setEditorAccessibleName(const QString& name);
    // Puts lines set in bulk into the document now.
    void updateDocument();
    // Runs `work`, which reads a new list aside, with the document put away, so that its
    // memory is free for the new lines; the box is empty meanwhile and shows the list, new
    // or kept, once `work` has ended.
    void runWithoutDocument(const std::function<void()>& work);
    // Runs `scan`, which only reads the lines, on a thread of its own while the document is
    // refilled here, and returns once both have ended; a failure of `scan` is raised first.
    void scanWhileShowing(const LinesScan& scan);
    bool documentShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests and the bench reach the editor itself, to type, paste and read the document.
    friend struct LineMemoTesting;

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
    // Runs bulk work on the lines in place for a short list, and for a long one aside while
    // the window answers.
    void runOnLines(const std::function<void()>& work);
    // Raises BusyText while work aside may be touching the lines.
    void requireNoWorkAside() const;
    void markDocumentStale();
    void keepDocumentStale();
    // The document shows an older text, and cannot be edited, until it is refilled.
    bool documentStale() const;
    // Refills a stale document unless it is put away meanwhile.
    void showStaleLines();
    // The refill when the event loop runs or an event comes, which waits for work aside.
    void updateDocumentWhenFree();
    // Fills a new document with the lines; false when a request to quit stopped it.
    bool showLines();

    MemoEditor* editor_ = nullptr;
    mutable GappedLines lines_;
    mutable std::optional<EditedLines> edited_;
    // The list's own edit of the document is under way.
    bool editingBoth_ = false;
    // While a bulk change or scan runs on another thread, which alone may touch the lines:
    // the list's count when it began, which the count stays meanwhile.
    std::optional<int> countAside_;
    // The document is put away while a new list is read, and nothing refills it meanwhile.
    bool documentAway_ = false;
    QTimer* updateTimer_ = nullptr;
};
