#include "norvale/LineMemo.h"

#include "norvale/LineMemoAccessible.h"
#include "norvale/MemoText.h"
#include "runtime/ErrorBox.h"
#include "runtime/Errors.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Above this many deleted lines one refill of the document is cheaper than single deletes.
constexpr std::size_t MostSingleDeletes = 4096;

constexpr std::size_t BlockSize = 1 << 18;

// The editor's own accessible counts every character before a position to answer where
// it is, at each repaint and each change; the memo answers through its line index instead.
// Factories installed later are asked first.
QAccessibleInterface* memoAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("QsciScintilla"))
        return nullptr;
    auto* memo = dynamic_cast<LineMemo*>(object);
    return memo ? new LineMemoAccessible(memo) : nullptr;
}

// The document text of one list line as shown, long ones cut, then a line end.
void appendShownLine(std::string& out, std::string_view line)
{
    if (line.size() > LineMemo::LongestShownLine) {
        appendMemoText(out, line.substr(0, LineMemo::LongestShownLine));
        appendMemoText(out, "\x85");
    } else {
        appendMemoText(out, line);
    }
    out += "\r\n";
}

// The same for a text that may hold several lines.
void appendShown(std::string& out, std::string_view text)
{
    for (const std::string& line : splitAtLineBreaks(text))
        appendShownLine(out, line);
}

bool isShownCut(const std::string& line)
{
    return line.size() == LineMemo::LongestShownLine + 1 && line.back() == '\x85';
}

} // namespace

LineMemo::LineMemo(QWidget* parent) : QsciScintilla(parent)
{
    // The list shows no styles; a document that keeps none needs half the memory. The code
    // page and line ends belong to the document, so they are set after.
    auto* document =
        reinterpret_cast<void*>(send(SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE));
    SendScintilla(SCI_SETDOCPOINTER, 0, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0, document);
    setUtf8(true);
    setEolMode(EolWindows);
    send(SCI_SETPASTECONVERTENDINGS, 1);
    setWrapMode(WrapNone);
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    send(SCI_SETVSCROLLBAR, 0);
    send(SCI_SETHSCROLLBAR, 1);
    // The scroll range follows the longest line shown rather than a fixed guess.
    send(SCI_SETSCROLLWIDTH, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);

    static const bool factoryInstalled = [] {
        QAccessible::installFactory(memoAccessible);
        return true;
    }();
    (void)factoryInstalled;
    askForChangeNotices();
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive())
        accessibilityActiveChanged(true);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                noteChange(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (QAccessible::isActive() && (updated & SC_UPDATE_SELECTION) != 0)
            sendCaretNotice();
    });

    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this,
            runtime::guarded(this, &LineMemo::updateDocument));
}

LineMemo::~LineMemo()
{
    QAccessible::removeActivationObserver(this);
}

bool LineMemo::hasLineIndex() const
{
    return (send(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16) != 0;
}

void LineMemo::useLineIndex()
{
    if (!hasLineIndex())
        send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// The line index costs a number per line, kept only while a client listens.
void LineMemo::accessibilityActiveChanged(bool active)
{
    if (active)
        useLineIndex();
    else if (hasLineIndex())
        send(SCI_RELEASELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

// Never the editor's notices after a change: its own accessible would send them, counting
// every character before the change.
void LineMemo::askForChangeNotices()
{
    send(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
}

void LineMemo::sendChangeNotice(int position, int type, int length)
{
    sendInsertNotice();
    if ((type & SC_MOD_BEFOREINSERT) != 0) {
        // The inserted text is in the document only once the editor's call returns.
        insertNoticeAt_ = position;
        insertNoticeLength_ = length;
        QMetaObject::invokeMethod(
            this, [this] { sendInsertNotice(); }, Qt::QueuedConnection);
        return;
    }
    QAccessibleTextRemoveEvent notice(
        this, LineMemoAccessible::offsetOf(*this, position),
        LineMemoAccessible::documentText(*this, position, position + length));
    QAccessible::updateAccessibility(&notice);
}

void LineMemo::sendInsertNotice()
{
    if (insertNoticeAt_ < 0)
        return;
    const long position = std::exchange(insertNoticeAt_, -1);
    QAccessibleTextInsertEvent notice(
        this, LineMemoAccessible::offsetOf(*this, position),
        LineMemoAccessible::documentText(*this, position, position + insertNoticeLength_));
    QAccessible::updateAccessibility(&notice);
}

void LineMemo::sendCaretNotice()
{
    sendInsertNotice();
    QAccessibleTextCursorEvent notice(this,
                                      LineMemoAccessible::offsetOf(*this, send(SCI_GETCURRENTPOS)));
    QAccessible::updateAccessibility(&notice);
}

void LineMemo::noteChange(int position, int type, int length)
{
    if ((type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) == 0)
        return;
    if (QAccessible::isActive())
        sendChangeNotice(position, type, length);
    if (documentPending_)
        forgetKnownLines();
    if (linesKnown_) {
        linesKnown_ = false;
        cleanHead_ = cleanTail_ = knownDocumentLines_;
    }
    // A line of margin each side costs nothing and covers edits at a line end.
    const long end = (type & SC_MOD_BEFOREDELETE) != 0 ? position + length : position;
    const long first = send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long after =
        documentLines() - 1 - send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    cleanHead_ = std::min(cleanHead_, std::max(0L, first - 1));
    cleanTail_ = std::min(cleanTail_, std::max(0L, after - 1));
}

long LineMemo::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return SendScintilla(message, wParam, lParam);
}

long LineMemo::documentLines() const
{
    return send(SCI_GETLINECOUNT);
}

int LineMemo::count() const
{
    if (linesKnown_)
        return static_cast<int>(knownLines_.size());
    const long lines = documentLines();
    if (lines > 0 && send(SCI_LINELENGTH, static_cast<unsigned long>(lines - 1)) == 0)
        return static_cast<int>(lines - 1);
    return static_cast<int>(lines);
}

std::string LineMemo::get(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return view()[static_cast<std::size_t>(index)];
}

void LineMemo::editInStep(const std::function<void()>& document,
                          const std::function<void(std::vector<std::string>&)>& known)
{
    if (documentPending_) {
        known(knownLines_);
        setPending();
        return;
    }
    view();
    // The known lines follow the edit themselves, so the notices of the edit are not needed.
    linesKnown_ = false;
    try {
        document();
    } catch (...) {
        knownLines_.clear();
        cleanHead_ = cleanTail_ = 0;
        throw;
    }
    known(knownLines_);
    knownDocumentLines_ = documentLines();
    linesKnown_ = true;
}

void LineMemo::put(int index, std::string_view text)
{
    if (index < 0 || index >= count())
        return;
    editInStep(
        [&] {
            std::string utf8;
            appendShown(utf8, text);
            utf8.resize(utf8.size() - 2);
            const auto line = static_cast<unsigned long>(index);
            send(SCI_SETTARGETRANGE, static_cast<unsigned long>(send(SCI_POSITIONFROMLINE, line)),
                 send(SCI_GETLINEENDPOSITION, line));
            SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.data());
        },
        [&](std::vector<std::string>& lines) { putLine(lines, index, text); });
}

void LineMemo::add(std::string_view text)
{
    editInStep(
        [&] {
            std::string utf8;
            const long length = send(SCI_GETLENGTH);
            if (length > 0) {
                const auto last =
                    static_cast<char>(send(SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
                if (last != CR && last != LF)
                    utf8 += "\r\n";
            }
            appendShown(utf8, text);
            SendScintilla(SCI_APPENDTEXT, utf8.size(), utf8.data());
        },
        [&](std::vector<std::string>& lines) { addLine(lines, text); });
}

namespace {

// The document range of a line with its line end; the last line ends at the document's end.
std::pair<long, long> lineRange(const LineMemo& memo, long line)
{
    const long start = memo.SendScintilla(LineMemo::SCI_POSITIONFROMLINE, line);
    const long end = line + 1 < memo.SendScintilla(LineMemo::SCI_GETLINECOUNT)
                         ? memo.SendScintilla(LineMemo::SCI_POSITIONFROMLINE, line + 1)
                         : memo.SendScintilla(LineMemo::SCI_GETLENGTH);
    return {start, end};
}

} // namespace

void LineMemo::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    editInStep(
        [&] {
            const auto [start, end] = lineRange(*this, index);
            send(SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
        },
        [&](std::vector<std::string>& lines) { removeLine(lines, index); });
}

void LineMemo::removeLines(const std::vector<int>& ascending)
{
    view();
    if (ascending.size() > MostSingleDeletes) {
        changeLines(
            [&ascending](std::vector<std::string>& lines) { ::removeLines(lines, ascending); },
            NewPairs::None);
        return;
    }
    // From the last line back, so that the indexes still to delete keep their place.
    editInStep(
        [&] {
            editQuietly([&] {
                for (auto index = ascending.rbegin(); index != ascending.rend(); ++index) {
                    if (*index < 0 || *index >= count())
                        continue;
                    const auto [start, end] = lineRange(*this, *index);
                    send(SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
                }
            });
        },
        [&](std::vector<std::string>& lines) { ::removeLines(lines, ascending); });
}

void LineMemo::clear()
{
    documentPending_ = false;
    knownLines_.clear();
    replaceDocument(knownLines_);
    linesKnown_ = true;
    knownDocumentLines_ = 1;
}

const std::vector<std::string>& LineMemo::view() const
{
    if (!linesKnown_)
        readChangedLines();
    return knownLines_;
}

void LineMemo::readChangedLines() const
{
    const long lines = documentLines();
    const long head = std::min({cleanHead_, knownDocumentLines_, lines});
    const long tail = std::min({cleanTail_, knownDocumentLines_ - head, lines - head});
    const long start = send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(head));
    const long end = tail == 0
                         ? send(SCI_GETLENGTH)
                         : send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines - tail));
    const auto* text = reinterpret_cast<const char*>(
        send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    std::vector<std::string> changed =
        linesFromMemoText(std::string_view(text, static_cast<std::size_t>(end - start)));
    // Lines counted as the document counts them, with the empty one after a final line end.
    changed.resize(static_cast<std::size_t>(lines - head - tail));
    knownLines_.resize(static_cast<std::size_t>(knownDocumentLines_));
    const auto first = knownLines_.begin() + head;
    const auto last = knownLines_.end() - tail;
    restoreLongLines(changed, first, last);
    const auto common = std::min(last - first, static_cast<std::ptrdiff_t>(changed.size()));
    std::move(changed.begin(), changed.begin() + common, first);
    const auto gap = knownLines_.erase(first + common, last);
    knownLines_.insert(gap, std::make_move_iterator(changed.begin() + common),
                       std::make_move_iterator(changed.end()));
    if (knownLines_.back().empty())
        knownLines_.pop_back();
    knownDocumentLines_ = lines;
    linesKnown_ = true;
}

void LineMemo::restoreLongLines(std::vector<std::string>& read,
                                std::vector<std::string>::const_iterator first,
                                std::vector<std::string>::const_iterator last)
{
    // Edits keep the order of the lines they do not touch, so the long lines are matched in
    // order: lines that share their shown start each get their own text back.
    const auto shownAs = [](const std::string& shown) {
        return [&shown](const std::string& whole) {
            return whole.size() > LongestShownLine &&
                   whole.compare(0, LongestShownLine, shown, 0, LongestShownLine) == 0;
        };
    };
    for (std::string& line : read) {
        if (!isShownCut(line))
            continue;
        const auto whole = std::find_if(first, last, shownAs(line));
        if (whole == last)
            continue;
        line = *whole;
        first = whole + 1;
    }
}

void LineMemo::changeLines(const LinesChange& change, NewPairs pairs)
{
    view();
    setPending();
    changeLinesInPlace(knownLines_, change, pairs);
}

bool LineMemo::fitsTheDocument(const std::vector<std::string>& lines, std::uint64_t limit)
{
    // A byte takes at most three in UTF-8 (the symbols for CR and LF, and signs such as the
    // euro), so only a list near the limit is measured exactly.
    std::uint64_t most = 0;
    for (const std::string& line : lines)
        most += line.size() * 3 + 2;
    if (most <= limit)
        return true;
    std::uint64_t size = 0;
    std::string shown;
    for (const std::string& line : lines) {
        shown.clear();
        appendShown(shown, line);
        size += shown.size();
        if (size > limit)
            return false;
    }
    return true;
}

void LineMemo::requireRoomFor(const std::vector<std::string>& lines) const
{
    if (!fitsTheDocument(lines))
        throw runtime::Error(TooLongText);
}

void LineMemo::setLines(std::vector<std::string> lines)
{
    requireRoomFor(lines);
    splitLinesAtLineBreaks(lines);
    knownLines_ = std::move(lines);
    linesKnown_ = true;
    setPending();
}

void LineMemo::setPending()
{
    documentPending_ = true;
    updateTimer_->start();
}

void LineMemo::updateDocument()
{
    // An event the replacement itself sends, such as a resize, finds it under way.
    if (!documentPending_ || replacing_)
        return;
    replacing_ = true;
    try {
        replaceDocument(knownLines_);
    } catch (...) {
        replacing_ = false;
        throw;
    }
    replacing_ = false;
    documentPending_ = false;
    knownDocumentLines_ = static_cast<long>(knownLines_.size()) + 1;
    updateTimer_->stop();
}

void LineMemo::editQuietly(const std::function<void()>& edits)
{
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_SETMODEVENTMASK, 0);
    try {
        edits();
    } catch (...) {
        askForChangeNotices();
        send(SCI_SETUNDOCOLLECTION, 1);
        throw;
    }
    askForChangeNotices();
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETUNDOCOLLECTION, 1);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent notice(this, 0, QString(), QsciScintilla::text());
        QAccessible::updateAccessibility(&notice);
    }
}

void LineMemo::replaceDocument(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    editQuietly([&] {
        send(SCI_CLEARALL);
        send(SCI_ALLOCATE, static_cast<unsigned long>(size + 1));
        // In blocks, so the text is never held twice in full.
        std::string block;
        block.reserve(BlockSize + BlockSize / 2);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            loadAhead(lines, index);
            appendShownLine(block, lines[index]);
            if (block.size() >= BlockSize) {
                SendScintilla(SCI_APPENDTEXT, block.size(), block.data());
                block.clear();
            }
        }
        SendScintilla(SCI_APPENDTEXT, block.size(), block.data());
    });
}

void LineMemo::forgetKnownLines()
{
    documentPending_ = false;
    updateTimer_->stop();
    linesKnown_ = false;
    cleanHead_ = cleanTail_ = 0;
}

void LineMemo::setText(const QString& text)
{
    forgetKnownLines();
    QsciScintilla::setText(text);
}

QString LineMemo::text() const
{
    const_cast<LineMemo*>(this)->updateDocument();
    return QsciScintilla::text();
}

QString LineMemo::text(int line) const
{
    const_cast<LineMemo*>(this)->updateDocument();
    return QsciScintilla::text(line);
}

namespace {

// Events that come while the box goes away, when the document is no longer looked at.
bool needsNoDocument(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::DeferredDelete:
        return true;
    default:
        return false;
    }
}

} // namespace

void LineMemo::prepareFor(const QEvent* event)
{
    if (!needsNoDocument(event))
        runtime::guard(this, [this] { updateDocument(); });
}

bool LineMemo::event(QEvent* event)
{
    prepareFor(event);
    return QsciScintilla::event(event);
}

bool LineMemo::viewportEvent(QEvent* event)
{
    prepareFor(event);
    return QsciScintilla::viewportEvent(event);
}

bool LineMemo::focusNextPrevChild(bool next)
{
    // The editor's own override keeps Tab in the text; here Tab moves to the next control.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

QVariant LineMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query != Qt::ImCursorPosition && query != Qt::ImSurroundingText)
        return QsciScintilla::inputMethodQuery(query);
    const long caret = send(SCI_GETCURRENTPOS);
    const auto line =
        static_cast<unsigned long>(send(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)));
    const long start = send(SCI_POSITIONFROMLINE, line);
    const long end = query == Qt::ImCursorPosition ? caret : send(SCI_GETLINEENDPOSITION, line);
    const auto* text = reinterpret_cast<const char*>(
        send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    const QString part = QString::fromUtf8(text, end - start);
    if (query == Qt::ImCursorPosition)
        return static_cast<int>(part.size());
    return part;
}
