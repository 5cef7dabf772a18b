#include "LineMemo.h"

#include "MemoText.h"
#include "runtime/ErrorBox.h"

#include <QEvent>
#include <QTimer>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

} // namespace

LineMemo::LineMemo(QWidget* parent) : QsciScintilla(parent)
{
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

    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (replacing_)
            return;
        linesKnown_ = false;
        knownLines_.clear();
    });

    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this, runtime::guarded(this, &LineMemo::updateDocument));
}

long LineMemo::send(unsigned int message, unsigned long wParam, long lParam) const
{
    return SendScintilla(message, wParam, lParam);
}

int LineMemo::count() const
{
    if (linesKnown_)
        return static_cast<int>(knownLines_.size());
    const long lines = send(SCI_GETLINECOUNT);
    if (lines > 0 && send(SCI_LINELENGTH, static_cast<unsigned long>(lines - 1)) == 0)
        return static_cast<int>(lines - 1);
    return static_cast<int>(lines);
}

std::string LineMemo::get(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (linesKnown_)
        return knownLines_[static_cast<std::size_t>(index)];
    const long start = send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
    const long end = send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index));
    const auto* text = reinterpret_cast<const char*>(
        send(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return bytesFromMemoText(std::string_view(text, static_cast<std::size_t>(end - start)));
}

void LineMemo::put(int index, std::string_view text)
{
    if (index < 0 || index >= count())
        return;
    updateDocument();
    const std::string utf8 = memoTextFromBytes(text);
    send(SCI_SETTARGETRANGE, static_cast<unsigned long>(
                                 send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index))),
         send(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(index)));
    SendScintilla(SCI_REPLACETARGET, utf8.size(), utf8.data());
}

void LineMemo::add(std::string_view text)
{
    updateDocument();
    std::string utf8;
    const long length = send(SCI_GETLENGTH);
    if (length > 0) {
        const auto last = static_cast<char>(send(SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
        if (last != CR && last != LF)
            utf8 += "\r\n";
    }
    appendMemoText(utf8, text);
    utf8 += "\r\n";
    SendScintilla(SCI_APPENDTEXT, utf8.size(), utf8.data());
}

void LineMemo::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    updateDocument();
    const long start = send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
    const long end = index + 1 < send(SCI_GETLINECOUNT)
                         ? send(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index + 1))
                         : send(SCI_GETLENGTH);
    send(SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
}

void LineMemo::clear()
{
    documentPending_ = false;
    replaceDocument({});
    knownLines_.clear();
    linesKnown_ = true;
}

const std::vector<std::string>& LineMemo::view() const
{
    if (!linesKnown_) {
        knownLines_ = decodeDocument();
        linesKnown_ = true;
    }
    return knownLines_;
}

void LineMemo::changeLines(const LinesChange& change, NewPairs pairs)
{
    view();
    setPending();
    changeLinesInPlace(knownLines_, change, pairs);
}

std::vector<std::string> LineMemo::decodeDocument() const
{
    const long length = send(SCI_GETLENGTH);
    const auto* text = reinterpret_cast<const char*>(send(SCI_GETCHARACTERPOINTER));
    return linesFromMemoText(std::string_view(text, static_cast<std::size_t>(length)));
}

void LineMemo::setLines(std::vector<std::string> lines)
{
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
    std::size_t size = 0;
    for (const std::string& line : knownLines_)
        size += line.size() + 2;
    std::string utf8;
    utf8.reserve(size + size / 8);
    for (const std::string& line : knownLines_) {
        appendMemoText(utf8, line);
        utf8 += "\r\n";
    }
    replacing_ = true;
    try {
        replaceDocument(utf8);
    } catch (...) {
        replacing_ = false;
        throw;
    }
    replacing_ = false;
    documentPending_ = false;
    updateTimer_->stop();
}

void LineMemo::replaceDocument(const std::string& utf8)
{
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_CLEARALL);
    if (!utf8.empty()) {
        send(SCI_ALLOCATE, utf8.size() + 1);
        SendScintilla(SCI_APPENDTEXT, utf8.size(), utf8.data());
    }
    send(SCI_EMPTYUNDOBUFFER);
    send(SCI_SETUNDOCOLLECTION, 1);
}

void LineMemo::setText(const QString& text)
{
    documentPending_ = false;
    updateTimer_->stop();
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
        runtime::guard([this] { updateDocument(); });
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
    return QWidget::focusNextPrevChild(next);
}
