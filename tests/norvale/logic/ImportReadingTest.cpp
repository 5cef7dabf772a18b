#include "norvale/logic/ImportReading.h"
#include "norvale/logic/LineSort.h"
#include "norvale/logic/ListOperations.h"
#include "runtime/ByteFile.h"
#include "tests/norvale/ScratchFolder.h"

#include <algorithm>
#include <new>
#include <optional>
#include <random>

namespace {

using Lines = std::vector<std::string>;

class ReadImportLinesTest : public ScratchFolder {
protected:
    // The file's lines read one by one with ReadUrlLine, then cut.
    static Lines readOneByOne(const std::string& name)
    {
        runtime::ByteFile file;
        file.openExisting(name);
        Lines lines;
        while (!file.eof())
            lines.push_back(CutAtSeparator(ReadUrlLine(file), 1));
        return lines;
    }

    static Lines readWhole(const std::string& name)
    {
        runtime::ByteFile file;
        file.openExisting(name);
        LineStore lines;
        EXPECT_EQ(readImportLines(file, lines), ReadingEnd::Complete);
        return lines.strings();
    }

    // The lines read within the budget; none when they pass it.
    static std::optional<Lines> readWithin(const std::string& name, std::uint64_t budget)
    {
        runtime::ByteFile file;
        file.openExisting(name);
        LineStore lines;
        ReadingProgress progress;
        const ReadingEnd end = readImportLines(file, lines, progress, budget);
        EXPECT_NE(end, ReadingEnd::Stopped);
        if (end != ReadingEnd::Complete)
            return std::nullopt;
        return lines.strings();
    }

    static Lines sortedDistinct(Lines lines)
    {
        std::sort(lines.begin(), lines.end(), lineLess);
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        return lines;
    }
};

// Numbered lines, all of them `copies` times over, one copy after another.
std::string numberedLines(int count, int copies = 1)
{
    std::string bytes;
    for (int copy = 0; copy < copies; ++copy)
        for (int number = 0; number < count; ++number)
            bytes += "www.example" + std::to_string(number) + ".org\r\n";
    return bytes;
}

// The lines' blocks of text, the room for their views and for the set a fold would take
// count against the budget, in one part and in two; lines that pass it even folded end the
// reading out of memory instead of taking the memory.
TEST_F(ReadImportLinesTest, StopsWhenTheLinesPassTheirMemoryBudgetFolded)
{
    constexpr std::uint64_t Plenty = std::uint64_t{1} << 40;
    const std::string longLines = [] {
        std::string bytes;
        for (int line = 0; line < 1000; ++line)
            bytes += std::string(100, 'x') + std::to_string(line) + "\n";
        return bytes;
    }();
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t budget;
        bool fits;
    } rows[] = {
        {"distinct lines, one part", numberedLines(100000), std::uint64_t{1} << 20, false},
        {"distinct lines, one part, room enough", numberedLines(100000), Plenty, true},
        {"distinct lines, two parts", numberedLines(300000), std::uint64_t{8} << 20, false},
        {"distinct lines, two parts, room enough", numberedLines(300000), Plenty, true},
        {"long lines whose text alone fits", longLines, 150 << 10, false},
        {"long lines, room enough", longLines, 1 << 20, true},
    };
    for (const auto& row : rows) {
        writeFile("import.txt", row.bytes);
        const std::optional<Lines> lines = readWithin("import.txt", row.budget);
        EXPECT_EQ(lines.has_value(), row.fits) << row.name;
        if (row.fits && lines) {
            EXPECT_EQ(*lines, readOneByOne("import.txt")) << row.name;
        }
    }
}

// Files whose lines pass a small budget unless folded while they are read: folded, sorted
// and freed of repeats, they give the list of reading every line.
TEST_F(ReadImportLinesTest, FoldsOnASmallBudgetToTheSameList)
{
    const auto repeated = [](const std::vector<std::string>& lines, int copies) {
        std::string bytes;
        for (int copy = 0; copy < copies; ++copy)
            for (const std::string& line : lines)
                bytes += line + "\r\n";
        return bytes;
    };
    const auto longLines = [](std::size_t length, std::size_t differAt, int count) {
        std::vector<std::string> lines;
        for (int number = 0; number < count; ++number) {
            std::string line(length, 'a');
            line.replace(differAt, 6, std::to_string(100000 + number));
            lines.push_back(line);
        }
        return lines;
    };
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t budget;
    } rows[] = {
        {"one line, all repeats", repeated({"www.a.org/x"}, 300000), 1 << 20},
        {"lines that repeat only once cut",
         repeated({"http://a.org/1", "https://b.org/2", "http://c.org/3/4", " http:// x"}, 80000),
         1 << 20},
        {"empty lines", std::string(std::size_t{1} << 20, '\n'), 1 << 20},
        {"no repeats until the budget, then all", numberedLines(20000, 10), 8 << 20},
        {"long lines past the shown limit", repeated(longLines(70000, 69000, 10), 8), 2 << 20},
        {"lines that differ only past 4,096 bytes", repeated(longLines(5000, 4500, 50), 40),
         2 << 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("import.txt", row.bytes);
        const Lines every = readOneByOne("import.txt");
        const std::optional<Lines> folded = readWithin("import.txt", row.budget);
        ASSERT_TRUE(folded);
        EXPECT_LT(folded->size(), every.size());
        EXPECT_EQ(sortedDistinct(*folded), sortedDistinct(every));
    }
}

// Files large enough to be read in two parts, made of few byte values so that runs of CR
// and LF meet the middle: the second part must start where a line starts.
TEST_F(ReadImportLinesTest, ReadsLargeFilesAsLineByLine)
{
    const struct {
        const char* name;
        std::string alphabet;
    } rows[] = {
        {"CR LF", "ab/.\r\n"},
        {"runs of CR", "a\r\r\r\n/"},
        {"LF only", "a/\\ \n"},
        {"no line end", "a/ \t"},
    };
    constexpr std::size_t Size = (std::size_t{4} << 20) + 4099;
    for (const auto& row : rows) {
        std::mt19937 random(4242);
        std::string bytes(Size, '\0');
        for (char& byte : bytes)
            byte = row.alphabet[random() % row.alphabet.size()];
        writeFile("large.txt", bytes);
        EXPECT_EQ(readWhole("large.txt"), readOneByOne("large.txt")) << row.name;
    }
}

// The first line end past the middle of the file is one of these, the only one in the
// file, so the second part would start right after it.
TEST_F(ReadImportLinesTest, JoinsThePartsAtEveryKindOfLineEnd)
{
    constexpr std::size_t Half = std::size_t{2} << 20;
    for (const std::string middle : {"x\r\ny", "x\ny", "\r\r\ny", "\n\r\ny", "x\r\r\r\ny"}) {
        std::string bytes(Half + 16, 'a');
        bytes += middle;
        bytes.append(Half - 16, 'b');
        bytes += "\r\n";
        writeFile("large.txt", bytes);
        const Lines lines = readWhole("large.txt");
        EXPECT_EQ(lines, readOneByOne("large.txt")) << middle;
    }
}

} // namespace
