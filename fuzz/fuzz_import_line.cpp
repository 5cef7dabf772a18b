// The import's line reader and cut, against a plain reading of the same bytes one at a
// time, with the cut at the first, second and third separator; then the import's own
// reading of the whole file. The first byte of the input chooses where the rest starts: at
// the start of the file, or right before the end of the byte file's first read-ahead
// block, so that its lines also cross into the next block.

#include "fuzz/FuzzSupport.h"
#include "norvale/logic/ImportReading.h"
#include "norvale/logic/ListOperations.h"
#include "runtime/ByteFile.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The byte file's read-ahead block.
constexpr std::size_t ReadAhead = 64 * 1024;

constexpr char CR = 13;
constexpr char LF = 10;

class PlainReader {
public:
    explicit PlainReader(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ >= bytes_.size(); }

    std::string readUrlLine()
    {
        std::string line;
        char last = 0;
        while (!atEnd() && last != CR && last != LF) {
            last = bytes_[position_++];
            if (last != CR && last != LF && static_cast<unsigned char>(last) > 32)
                line += last;
        }
        if (last == CR && !atEnd())
            ++position_;
        return line;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// Characters 1 to Last; past the end of the text the whole text, short of it the range
// with its last three characters made dots, or "none" when it holds fewer than five.
std::string plainEllipsis(const std::string& text, std::size_t last)
{
    if (last >= text.size())
        return text;
    if (last >= 5)
        return text.substr(0, last - 3) + "...";
    return "none";
}

std::string plainCut(const std::string& text, int separators)
{
    int found = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if ((text[index] == '/' || text[index] == '\\') && ++found == separators + 1)
            return plainEllipsis(text, index + 1);
    }
    return text;
}

// An odd first byte puts the rest of the input up to 127 bytes before the end of the first
// block, after zero bytes that are skipped rather than read, so that costs no scan.
std::size_t leadLength(const std::uint8_t* data, std::size_t size)
{
    return size > 0 && data[0] % 2 == 1 ? ReadAhead - data[0] / 2 : 0;
}

// The whole file as the import reads it, a block at a time, against the plain reading
// with the import's cut.
void checkImportLines(const std::string& name, std::string_view bytes)
{
    runtime::ByteFile file;
    file.openExisting(name);
    LineStore store;
    if (readImportLines(file, store) != ReadingEnd::Complete)
        fuzzing::fail("import reading", "complete", "ended early");
    const std::vector<std::string> lines = store.strings();
    file.close();
    PlainReader plain(bytes);
    std::size_t count = 0;
    for (; !plain.atEnd(); ++count) {
        const std::string expected = plainCut(plain.readUrlLine(), 1);
        fuzzing::expectEqual("import line", expected,
                             count < lines.size() ? lines[count] : std::string("(none)"));
    }
    fuzzing::expectEqual("import line count", count, lines.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string name = (fuzzing::scratch().path() / "import.txt").string();
    static std::string bytes;
    const std::size_t lead = leadLength(data, size);
    bytes.assign(lead, '\0');
    if (size > 0)
        bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzzing::writeBytes(name, bytes);

    runtime::ByteFile file;
    file.openExisting(name);
    if (lead > 0)
        file.skip(std::min(lead, file.buffered().size()));
    PlainReader plain(std::string_view(bytes).substr(static_cast<std::size_t>(file.position())));
    for (;;) {
        const bool atEnd = file.eof();
        fuzzing::expectEqual("end of file", plain.atEnd(), atEnd);
        if (atEnd)
            break;
        const std::string expected = plain.readUrlLine();
        const std::string line = ReadUrlLine(file);
        fuzzing::expectEqual("line", expected, line);
        for (const int separators : {0, 1, 2})
            fuzzing::expectEqual("cut", plainCut(expected, separators),
                                 CutAtSeparator(line, separators));
    }
    file.close();
    checkImportLines(name, bytes);
    return 0;
}
