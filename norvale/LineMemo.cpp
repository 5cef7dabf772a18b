#include "LineMemo.h"

#include "runtime/AnsiText.h"
#include "runtime/ErrorBox.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char32_t ShownCR = 0x240D;
constexpr char32_t ShownLF = 0x240A;

struct Utf8Sequence {
    std::array<char, 3> bytes{};
    std::size_t length = 0;
};

Utf8Sequence encode(char32_t codePoint)
{
    Utf8Sequence sequence;
    if (codePoint < 0x80) {
        sequence.bytes[0] = static_cast<char>(codePoint);
        sequence.length = 1;
    } else if (codePoint < 0x800) {
        sequence.bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        sequence.bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        sequence.length = 2;
    } else {
        sequence.bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        sequence.bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        sequence.bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        sequence.length = 3;
    }
    return sequence;
}

// What each byte looks like in the document when it is not half of a CR LF pair.
const std::array<Utf8Sequence, 256>& byteShapes()
{
    static const std::array<Utf8Sequence, 256> shapes = [] {
        std::array<Utf8Sequence, 256> table;
        for (int byte = 0; byte < 256; ++byte)
            table[static_cast<std::size_t>(byte)] =
                encode(runtime::ansiToUnicode(static_cast<unsigned char>(byte)));
        table[static_cast<unsigned char>(CR)] = encode(ShownCR);
        table[static_cast<unsigned char>(LF)] = encode(ShownLF);
        return table;
    }();
    return shapes;
}

bool needsShaping(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80 || byte == CR || byte == LF;
}

void appendMemoText(std::string& out, std::string_view bytes)
{
    // Most lines are plain ASCII and go in as they are.
    if (std::none_of(bytes.begin(), bytes.end(), needsShaping)) {
        out.append(bytes);
        return;
    }
    const auto& shapes = byteShapes();
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte < 0x80 && byte != CR && byte != LF) {
            out += static_cast<char>(byte);
        } else if (byte == CR && index + 1 < bytes.size() && bytes[index + 1] == LF) {
            out += "\r\n";
            ++index;
        } else {
            const Utf8Sequence& shape = shapes[byte];
            out.append(shape.bytes.data(), shape.length);
        }
    }
}

// Decodes one UTF-8 sequence at `index`, moving past it. A broken sequence gives one
// replacement character for its first byte.
char32_t decodeAt(std::string_view utf8, std::size_t& index)
{
    const auto lead = static_cast<unsigned char>(utf8[index]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        ++index;
        return 0xFFFD;
    }
    if (index + length > utf8.size()) {
        ++index;
        return 0xFFFD;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        const auto next = static_cast<unsigned char>(utf8[index + offset]);
        if ((next & 0xC0) != 0x80) {
            ++index;
            return 0xFFFD;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    index += length;
    return codePoint;
}

char byteFromCodePoint(char32_t codePoint)
{
    if (codePoint == ShownCR)
        return CR;
    if (codePoint == ShownLF)
        return LF;
    return runtime::ansiFromUnicode(codePoint);
}

// Splits the document at its line ends as the editor sees them, decoding each line. The
// empty line after a final line end is not part of the list.
std::vector<std::string> decodeLines(std::string_view utf8)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t index = 0;
    while (index < utf8.size()) {
        const char unit = utf8[index];
        if (!needsShaping(unit)) {
            const auto plainEnd = std::find_if(utf8.begin() + static_cast<std::ptrdiff_t>(index),
                                               utf8.end(), needsShaping);
            const auto end = static_cast<std::size_t>(plainEnd - utf8.begin());
            line.append(utf8.substr(index, end - index));
            index = end;
        } else if (unit == CR || unit == LF) {
            lines.push_back(std::move(line));
            line.clear();
            index += (unit == CR && index + 1 < utf8.size() && utf8[index + 1] == LF) ? 2 : 1;
        } else {
            line += byteFromCodePoint(decodeAt(utf8, index));
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

} // namespace

std::string memoTextFromBytes(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    appendMemoText(out, bytes);
    return out;
}

std::string bytesFromMemoText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t index = 0;
    while (index < utf8.size()) {
        if (utf8[index] == CR && index + 1 < utf8.size() && utf8[index + 1] == LF) {
            out += "\r\n";
            index += 2;
        } else {
            out += byteFromCodePoint(decodeAt(utf8, index));
        }
    }
    return out;
}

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
    return decodeLines(std::string_view(text, static_cast<std::size_t>(length)));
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
