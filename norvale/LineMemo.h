#pragma once

#include "norvale/LineList.h"

#include <QAccessible>
#include <Qsci/qsciscintilla.h>

#include <cstdint>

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
// The document is kept in UTF-8 with CR LF line ends; the box has no margins, only a
// horizontal scroll bar, and Tab moves the focus instead of inserting a tab.
//
// Filling the document dominates a bulk operation, so lines set in bulk are kept as the
// list and reach the document once, when it is first needed: before any event reaches the
// box, or when control returns to the event loop. The list's own edits change the kept
// lines and the document alike; after a typed edit only the lines around it are read back.
//
// Screen readers are told of each change, and of the caret, in offsets found through the
// editor's line index (LineMemoAccessible), so that an edit at the end of a long list costs
// what one at its start does; a whole-document replacement sends one notice.
class LineMemo : public QsciScintilla, public LineList, private QAccessible::ActivationObserver {
public:
    static constexpr std::size_t LongestShownLine = 10000;
    // The editor keeps positions in ints unless its document is made for large text, and a
    // longer document hangs it: a list whose shown text would pass this is refused.
    static constexpr std::uint64_t LongestDocument = 0x7FFFFFFF;
    // The error a list too long for the editor raises.
    static constexpr const char* TooLongText = "Lista troppo lunga per la casella di testo";

    // True when the lines' shown text, line ends included, takes at most `limit` bytes.
    static bool fitsTheDocument(const std::vector<std::string>& lines,
                                std::uint64_t limit = LongestDocument);

    explicit LineMemo(QWidget* parent = nullptr);
    ~LineMemo() override;

    int count() const override;
    std::string get(int index) const override;
    void put(int index, std::string_view text) override;
    void add(std::string_view text) override;
    void remove(int index) override;
    void clear() override;

    // The list's lines, not the editor's line count of the same name.
    using LineList::lines;
    void setLines(std::vector<std::string> lines) override;
    const std::vector<std::string>& view() const override;
    void changeLines(const LinesChange& change, NewPairs pairs = NewPairs::Possible) override;
    void removeLines(const std::vector<int>& ascending) override;
    // A list whose shown text passes LongestDocument raises TooLongText.
    void requireRoomFor(const std::vector<std::string>& lines) const override;

    // Puts lines set in bulk into the document now.
    void updateDocument();

    // Keeps the editor's index of where each line starts in UTF-16 units, which the answers
    // to screen readers use, until accessibility is switched off.
    void useLineIndex();
    bool documentPending() const { return documentPending_; }

    // The editor's calls that read or replace the whole text, kept in step with the list.
    void setText(const QString& text) override;
    QString text() const;
    QString text(int line) const;

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // The editor's own answer takes the text around the caret as far as a blank line, which
    // in a list is everything before it; here it is the caret's line.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void accessibilityActiveChanged(bool active) override;
    bool hasLineIndex() const;
    void askForChangeNotices();
    // Tells a listening client what an edit that is about to happen changes.
    void sendChangeNotice(int position, int type, int length);
    void sendInsertNotice();
    void sendCaretNotice();
    // Notes which lines of the document an edit that is about to happen touches.
    void noteChange(int position, int type, int length);
    // The document is to be read back whole, whatever the known lines hold.
    void forgetKnownLines();
    // Fills a pending document before an event that looks at it.
    void prepareFor(const QEvent* event);
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    long documentLines() const;
    // Reads back the lines that edits touched since the known lines matched the document.
    void readChangedLines() const;
    // Gives back their whole text to long lines that are still shown as they were.
    static void restoreLongLines(std::vector<std::string>& read,
                                 std::vector<std::string>::const_iterator first,
                                 std::vector<std::string>::const_iterator last);
    // Runs an edit of the document that also keeps the known lines, so they stay valid.
    void editInStep(const std::function<void()>& document,
                    const std::function<void(std::vector<std::string>&)>& known);
    // Runs document edits that keep no undo and send no per-change notice.
    void editQuietly(const std::function<void()>& edits);
    // Replaces the whole document without keeping the old text for undo, which would
    // double the memory of a large list.
    void replaceDocument(const std::vector<std::string>& lines);
    void setPending();

    // The lines as last set or read, so that a chain of bulk operations decodes the
    // document once; when not known, the lines before cleanHead_ and the last cleanTail_
    // lines of the document are still those of knownDocumentLines_ lines it had then.
    mutable std::vector<std::string> knownLines_;
    mutable bool linesKnown_ = true;
    mutable long knownDocumentLines_ = 1;
    long cleanHead_ = 0;
    long cleanTail_ = 0;
    // The known lines are the list and the document still holds an older text.
    bool documentPending_ = false;
    bool replacing_ = false;
    QTimer* updateTimer_ = nullptr;
    // An insertion whose notice waits until its text is in the document; -1 when none.
    long insertNoticeAt_ = -1;
    long insertNoticeLength_ = 0;
};
