#include "norvale/listbox/MemoText.h"

#include "norvale/logic/LineList.h"
#include "norvale/logic/LineStore.h"
#include "runtime/AnsiText.h"

#include <algorithm>
#include <array>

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

} // namespace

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

namespace {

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

} // namespace

std::vector<std::string> linesFromMemoText(std::string_view utf8)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(utf8.begin(), utf8.end(), LF)) + 1);
    const auto isLineEnd = [](char unit) { return unit == CR || unit == LF; };
    std::size_t start = 0;
    while (start < utf8.size()) {
        const auto endAt =
            std::find_if(utf8.begin() + static_cast<std::ptrdiff_t>(start), utf8.end(), isLineEnd);
        const auto end = static_cast<std::size_t>(endAt - utf8.begin());
        const std::string_view text = utf8.substr(start, end - start);
        // One allocation of the right size for a plain line.
        if (std::none_of(text.begin(), text.end(), needsShaping))
            lines.emplace_back(text);
        else
            lines.push_back(bytesFromMemoText(text));
        if (end == utf8.size())
            break;
        start = end + (utf8.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return lines;
}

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

void appendShownLine(std::string& out, std::string_view line)
{
    if (line.size() > LongestShownLine) {
        appendMemoText(out, line.substr(0, LongestShownLine));
        appendMemoText(out, "\x85");
    } else {
        appendMemoText(out, line);
    }
    out += "\r\n";
}

void appendShown(std::string& out, std::string_view text)
{
    for (const std::string_view line : splitAtLineBreaks(text))
        appendShownLine(out, line);
}

bool isShownCut(std::string_view line)
{
    return line.size() == LongestShownLine + 1 && line.back() == '\x85';
}

bool fitsTheDocument(const LineStore& lines, std::uint64_t limit)
{
    // A byte shows as one to three in UTF-8 (three for the symbols for CR and LF, and signs
    // such as the euro), and a line at least as its start, so only a list near the limit is
    // measured exactly.
    std::uint64_t least = 0;
    std::uint64_t most = 0;
    for (const std::string_view line : lines) {
        least += std::min(line.size(), LongestShownLine) + 2;
        most += line.size() * 3 + 2;
    }
    if (most <= limit)
        return true;
    if (least > limit)
        return false;
    std::uint64_t size = 0;
    std::string shown;
    for (const std::string_view line : lines) {
        shown.clear();
        appendShown(shown, line);
        size += shown.size();
        if (size > limit)
            return false;
    }
    return true;
}
