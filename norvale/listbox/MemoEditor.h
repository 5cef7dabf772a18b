#pragma once

#include "norvale/listbox/KeptText.h"

#include <QAccessible>
#include <Qsci/qsciscintilla.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

// The editor inside the seed list's text box. Its document is UTF-8 with CR LF line ends and
// keeps no styles; it has no margins and only a horizontal scroll bar, never wraps, and Tab
// moves the focus instead of inserting a tab.
//
// Screen readers are told of each change, the caret and the selection, in offsets found
// through the document's line index, so that an edit at the end of a long list costs what
// one at its start does. A whole-document replacement sends one notice without its text,
// which no reader speaks and which would cost a copy of the list on its way, then where the
// caret is in the new text.
class MemoEditor : public QsciScintilla, private QAccessible::ActivationObserver {
public:
    explicit MemoEditor(QWidget* parent = nullptr);
    ~MemoEditor() override;

    // The editor's calls that answer with a number, and with a pointer. QScintilla's own
    // SendScintilla answers in a long, which on 64-bit Windows cannot hold a pointer, so both
    // go through Scintilla's direct entry, whose answer is as wide as a pointer.
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    void* sendForPointer(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // The same for the calls whose first argument, unsigned to Scintilla, is a position or
    // a line.
    long sendAt(unsigned int message, long at, long lParam = 0) const;
    long lineCount() const { return send(SCI_GETLINECOUNT); }
    // A document line's text, without its line end.
    std::string_view lineText(long line) const;
    // The UTF-16 offset, as Qt counts, of a document position, and the position of an
    // offset; the line of an offset, and the offset where a line starts. In a plain document
    // (every character one byte, so one UTF-16 unit) offsets are positions; in another they
    // are found through the line index (prepareOffsets).
    int offsetOf(long position) const;
    long positionOf(int offset) const;
    long lineOfOffset(int offset) const;
    int offsetOfLine(long line) const;
    // The document's text between two positions, with room for `room` more UTF-16 units.
    QString documentText(long start, long end, qsizetype room = 0) const;
    // The whole document's text, kept between edits while a client listens.
    QString wholeText();

    // Gives a text to a document being filled; false once the filling is to stop.
    using Append = std::function<bool(std::string_view)>;
    using Fill = std::function<void(const Append&)>;
    // Makes a new document of about `bytes` bytes, filled by `fill`, the editor's own in
    // place of the old one, which goes whole. A large document is filled on a thread of its
    // own while the windows repaint and answer the desktop, an empty one shown meanwhile; a
    // request to quit stops that filling, and then the empty one stays and this gives false.
    bool loadDocument(std::size_t bytes, const Fill& fill);
    // Shows a new empty document, and tells screen readers; the old one goes whole.
    void startNewDocument();
    // Runs document deletions that keep no undo and send no per-change notice.
    void deleteQuietly(const std::function<void()>& deletions);
    // The document is read-only while the box's list has moved past it, which only the box
    // decides (SCI_SETREADONLY); QScintilla's own edits (setText, insert, ...) would lift
    // that for their length and let text into a document about to be replaced.
    void setReadOnly(bool readOnly) override;

    // Brings the offsets up to date with an insertion not yet looked at, and keeps the
    // document's index of where each line starts in UTF-16 units where it needs one, for the
    // answers to screen readers, until accessibility is switched off. A plain document needs
    // none, and the index's making reads the whole document.
    void prepareOffsets();

protected:
    bool focusNextPrevChild(bool next) override;
    // The editor's own answer takes the text around the caret as far as a blank line, which
    // in a list is everything before it; here it is the caret's line.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Shows a document just made, whose one reference it takes over.
    void adoptDocument(void* document, bool plain);
    // Notes whether the text just inserted between two positions keeps the document plain.
    void noteInsertedText(long start, long end);
    void sendWholeTextNotice();
    void accessibilityActiveChanged(bool active) override;
    bool hasLineIndex() const;
    void askForChangeNotices();
    void useLineIndex();
    // Takes in an edit that is about to happen, and tells a listening client what it changes.
    void noteChange(int position, int type, int length);
    // Takes in the insertion last made, once it is in the document.
    void takeInsertion();
    void sendCaretNotices();

    using DirectFunction = std::intptr_t (*)(std::intptr_t, unsigned int, std::uintptr_t,
                                             std::intptr_t);
    std::intptr_t sendDirect(unsigned int message, unsigned long wParam, long lParam) const;

    DirectFunction direct_ = nullptr;
    std::intptr_t directEditor_ = 0;
    // Every character of the document is one byte. A deletion keeps it so; an insertion is
    // looked at; a new document is looked at as it is filled.
    bool plain_ = true;
    // An insertion waiting until its text is in the document; -1 when none.
    long insertionAt_ = -1;
    long insertionLength_ = 0;
    // Where a client was last told the caret is, and the selection, -1 to -1 for none.
    int caretNoticed_ = 0;
    std::pair<int, int> selectionNoticed_{-1, -1};
    // What a client that asks for the whole text is given, changed by each change notice.
    KeptText keptText_;
};
