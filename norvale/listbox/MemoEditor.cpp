#include "norvale/listbox/MemoEditor.h"

#include "runtime/AsideAnswering.h"
#include "runtime/HugePages.h"

#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// Scintilla's interface for filling a document apart from any editor, as its own headers
// declare it; QScintilla does not install them.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

protected:
    // Release() ends it.
    ~ILoader() = default;
};

namespace {

struct ReleaseLoader {
    void operator()(ILoader* loader) const { loader->Release(); }
};

// Below this a document fills faster than a thread starts and the windows notice.
constexpr std::size_t BytesWorthAThread = 8 << 20;

// Room a loaded document keeps for typing: without it the first key copies the whole text
// into a larger block.
constexpr std::size_t RoomForTyping = 1 << 20;

constexpr long Utf16 = QsciScintillaBase::SC_LINECHARACTERINDEX_UTF16;

// Text whose every character is one byte, and so one UTF-16 unit.
bool isPlain(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

} // namespace

MemoEditor::MemoEditor(QWidget* parent)
    : QsciScintilla(parent),
      direct_(reinterpret_cast<DirectFunction>(SendScintillaPtrResult(SCI_GETDIRECTFUNCTION))),
      directEditor_(reinterpret_cast<std::intptr_t>(SendScintillaPtrResult(SCI_GETDIRECTPOINTER)))
{
    startNewDocument();
    send(SCI_SETPASTECONVERTENDINGS, 1);
    setWrapMode(WrapNone);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    send(SCI_SETVSCROLLBAR, 0);
    send(SCI_SETHSCROLLBAR, 1);
    // The scroll range follows the longest line shown rather than a fixed guess.
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);

    askForChangeNotices();
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive())
        accessibilityActiveChanged(true);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                noteChange(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (QAccessible::isActive() && (updated & (SC_UPDATE_CONTENT | SC_UPDATE_SELECTION)) != 0)
            sendCaretNotices();
    });
}

MemoEditor::~MemoEditor()
{
    QAccessible::removeActivationObserver(this);
}

std::intptr_t MemoEditor::sendDirect(unsigned int message, unsigned long wParam, long lParam) const
{
    return direct_(directEditor_, message, wParam, lParam);
}

// Positions and lengths stay below the document's limit, which a long holds everywhere.
long MemoEditor::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return static_cast<long>(sendDirect(message, wParam, lParam));
}

long MemoEditor::sendAt(unsigned int message, long at, long lParam) const
{
    return send(message, static_cast<unsigned long>(at), lParam);
}

void* MemoEditor::sendForPointer(unsigned int message, unsigned long wParam, long lParam) const
{
    return reinterpret_cast<void*>(sendDirect(message, wParam, lParam));
}

std::string_view MemoEditor::lineText(long line) const
{
    const auto at = static_cast<unsigned long>(line);
    const long start = send(SCI_POSITIONFROMLINE, at);
    const long end = send(SCI_GETLINEENDPOSITION, at);
    const auto* text = static_cast<const char*>(
        sendForPointer(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return {text, static_cast<std::size_t>(end - start)};
}

int MemoEditor::offsetOf(long position) const
{
    if (plain_)
        return static_cast<int>(position);
    const long line = sendAt(SCI_LINEFROMPOSITION, position);
    const long lineStart = sendAt(SCI_POSITIONFROMLINE, line);
    return offsetOfLine(line) + static_cast<int>(sendAt(SCI_COUNTCODEUNITS, lineStart, position));
}

long MemoEditor::positionOf(int offset) const
{
    if (plain_)
        return offset;
    const long line = lineOfOffset(offset);
    const long lineStart = sendAt(SCI_POSITIONFROMLINE, line);
    return sendAt(SCI_POSITIONRELATIVECODEUNITS, lineStart, offset - offsetOfLine(line));
}

long MemoEditor::lineOfOffset(int offset) const
{
    return plain_ ? sendAt(SCI_LINEFROMPOSITION, offset)
                  : sendAt(SCI_LINEFROMINDEXPOSITION, offset, Utf16);
}

int MemoEditor::offsetOfLine(long line) const
{
    return static_cast<int>(plain_ ? sendAt(SCI_POSITIONFROMLINE, line)
                                   : sendAt(SCI_INDEXPOSITIONFROMLINE, line, Utf16));
}

QString MemoEditor::wholeText()
{
    const auto document = [this] {
        return documentText(0, send(SCI_GETLENGTH), KeptText::RoomForEdits);
    };
    if (!QAccessible::isActive())
        return document();
    // The text keeps only the changes a client has been told of.
    takeInsertion();
    return keptText_.text(document);
}

QString MemoEditor::documentText(long start, long end, qsizetype room) const
{
    const auto* bytes = static_cast<const char*>(
        sendForPointer(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    // A UTF-8 text has no more UTF-16 units than bytes. Page faults are most of what filling
    // the whole text of a long list costs.
    QString text(end - start + room, Qt::Uninitialized);
    runtime::adviseHugePages(text.constData(),
                             static_cast<std::size_t>(text.size()) * sizeof(QChar));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* filled = decoder.appendToBuffer(text.data(), QByteArrayView(bytes, end - start));
    text.truncate(filled - text.constData());
    return text;
}

void MemoEditor::startNewDocument()
{
    // The list shows no styles; a document that keeps none needs half the memory.
    adoptDocument(sendForPointer(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE), true);
    sendWholeTextNotice();
}

bool MemoEditor::loadDocument(std::size_t bytes, const Fill& fill)
{
    std::unique_ptr<ILoader, ReleaseLoader> loader(static_cast<ILoader*>(
        sendForPointer(SCI_CREATELOADER, static_cast<unsigned long>(bytes + RoomForTyping),
                       SC_DOCUMENTOPTION_STYLES_NONE)));
    if (!loader)
        throw std::bad_alloc();
    std::atomic<bool> stopped = false;
    // Only the filling writes it, and it is read once the filling has ended.
    bool plain = true;
    const auto fillLoader = [&] {
        fill([&](std::string_view text) {
            plain = plain && isPlain(text);
            if (loader->AddData(text.data(), static_cast<std::ptrdiff_t>(text.size())) !=
                SC_STATUS_OK)
                throw std::bad_alloc();
            return !stopped;
        });
    };
    if (bytes < BytesWorthAThread) {
        fillLoader();
    } else {
        // The old document goes first, so that the memory of two is never needed; the box
        // is empty meanwhile.
        startNewDocument();
        runtime::runAsideAnswering(fillLoader, {}, [&stopped] { stopped = true; });
    }
    if (stopped)
        return false;
    adoptDocument(loader.release()->ConvertToDocument(), plain);
    send(SCI_SETUNDOCOLLECTION, 1);
    sendWholeTextNotice();
    return true;
}

// The editor holds the only reference once it shows the document. The code page, the line
// ends and the line index belong to the document, so each new one gets them.
void MemoEditor::adoptDocument(void* document, bool plain)
{
    plain_ = plain;
    SendScintilla(SCI_SETDOCPOINTER, 0, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0, document);
    setUtf8(true);
    setEolMode(EolWindows);
    if (QAccessible::isActive())
        useLineIndex();
}

void MemoEditor::noteInsertedText(long start, long end)
{
    if (!plain_)
        return;
    const auto* bytes = static_cast<const char*>(
        sendForPointer(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    if (isPlain({bytes, static_cast<std::size_t>(end - start)}))
        return;
    plain_ = false;
    if (QAccessible::isActive())
        useLineIndex();
}

void MemoEditor::prepareOffsets()
{
    takeInsertion();
    useLineIndex();
}

bool MemoEditor::hasLineIndex() const
{
    return (send(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16) != 0;
}

void MemoEditor::useLineIndex()
{
    if (!plain_ && !hasLineIndex())
        send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// The line index costs a number per line, kept only while a client listens.
void MemoEditor::accessibilityActiveChanged(bool active)
{
    // Changes are told, and so kept, only while a client listens.
    keptText_.forget();
    if (active)
        useLineIndex();
    else if (hasLineIndex())
        send(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// Never the editor's notices after a change: its own accessible would send them, counting
// every character before the change.
void MemoEditor::askForChangeNotices()
{
    send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
}

void MemoEditor::noteChange(int position, int type, int length)
{
    // The earlier insertion, in the offsets from before this change.
    takeInsertion();
    if ((type & SC_MOD_BEFOREINSERT) != 0) {
        // The inserted text is in the document only once the editor's call returns.
        insertionAt_ = position;
        insertionLength_ = length;
        QMetaObject::invokeMethod(
            this, [this] { takeInsertion(); }, Qt::QueuedConnection);
        return;
    }
    // The only other change asked for is a deletion.
    if (!QAccessible::isActive())
        return;
    const int offset = offsetOf(position);
    const QString removed = documentText(position, position + length);
    keptText_.remove(offset, static_cast<int>(removed.size()));
    QAccessibleTextRemoveEvent notice(this, offset, removed);
    QAccessible::updateAccessibility(&notice);
}

void MemoEditor::takeInsertion()
{
    if (insertionAt_ < 0)
        return;
    const long position = std::exchange(insertionAt_, -1);
    const long end = position + insertionLength_;
    if (!QAccessible::isActive()) {
        noteInsertedText(position, end);
        return;
    }
    // The text before the insertion is as it was, and so is its offset.
    const int offset = offsetOf(position);
    noteInsertedText(position, end);
    const QString inserted = documentText(position, end);
    keptText_.insert(offset, inserted);
    QAccessibleTextInsertEvent notice(this, offset, inserted);
    QAccessible::updateAccessibility(&notice);
}

// A typed character moves the caret, which the editor reports as a change of the content
// only; so each report is checked against what a client was last told, as Qt's own text
// boxes tell a move of the caret and a change of the selection.
void MemoEditor::sendCaretNotices()
{
    takeInsertion();
    const int caret = offsetOf(send(SCI_GETCURRENTPOS));
    if (caret != caretNoticed_) {
        caretNoticed_ = caret;
        QAccessibleTextCursorEvent notice(this, caret);
        QAccessible::updateAccessibility(&notice);
    }
    // As Qt's line edit tells it, no selection is -1 to -1.
    std::pair<int, int> selection{-1, -1};
    if (send(SCI_GETSELECTIONEMPTY) == 0)
        selection = {offsetOf(send(SCI_GETSELECTIONSTART)), offsetOf(send(SCI_GETSELECTIONEND))};
    if (selection != selectionNoticed_) {
        selectionNoticed_ = selection;
        QAccessibleTextSelectionEvent notice(this, selection.first, selection.second);
        notice.setCursorPosition(caret);
        QAccessible::updateAccessibility(&notice);
    }
}

void MemoEditor::deleteQuietly(const std::function<void()>& deletions)
{
    // The deletions move the text an insertion before them left.
    takeInsertion();
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_SETMODEVENTMASK, 0);
    {
        const auto restore = qScopeGuard([this] {
            askForChangeNotices();
            send(SCI_SETUNDOCOLLECTION, 1);
        });
        deletions();
    }
    // The undo steps from before would now undo the wrong text.
    send(SCI_EMPTYUNDOBUFFER);
    sendWholeTextNotice();
}

// Qt's Linux bridge passes a change without text on to no one, and its Windows bridge raises
// UI Automation's text-changed event, which carries none. A reader asks afresh at the caret
// notice that follows, which comes even where the caret keeps its offset.
void MemoEditor::sendWholeTextNotice()
{
    keptText_.forget();
    // An insertion into the document before.
    insertionAt_ = -1;
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent notice(this, 0, QString(), QString());
    QAccessible::updateAccessibility(&notice);
    caretNoticed_ = -1;
    selectionNoticed_ = {-1, -1};
    sendCaretNotices();
}

void MemoEditor::setReadOnly(bool /*readOnly*/) {}

bool MemoEditor::focusNextPrevChild(bool next)
{
    // The editor's own override keeps Tab in the text; here Tab moves to the next control.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

QVariant MemoEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query != Qt::ImCursorPosition && query != Qt::ImSurroundingText)
        return QsciScintilla::inputMethodQuery(query);
    const long caret = send(SCI_GETCURRENTPOS);
    const long line = send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const std::string_view whole = lineText(line);
    const auto before = static_cast<std::size_t>(
        caret - send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
    const std::string_view part = query == Qt::ImCursorPosition ? whole.substr(0, before) : whole;
    const QString text = QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
    if (query == Qt::ImCursorPosition)
        return static_cast<int>(text.size());
    return text;
}
