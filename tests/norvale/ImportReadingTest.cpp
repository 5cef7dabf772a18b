#include "norvale/ImportReading.h"
#include "norvale/ListOperations.h"
#include "runtime/ByteFile.h"
#include "tests/norvale/ScratchFolder.h"

#include <algorithm>
#include <new>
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
        ReadImportLines(file, lines);
        return lines.strings();
    }
};

// The lines' blocks of text and the room for their views count against the budget, in one
// part and in two; a read that passes it stops with bad_alloc instead of taking the memory.
TEST_F(ReadImportLinesTest, StopsWhenTheLinesPassTheirMemoryBudget)
{
    constexpr std::uint64_t Plenty = std::uint64_t{1} << 40;
    const std::string longLine = std::string(100, 'x') + "\n";
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t budget;
        bool fits;
    } rows[] = {
        {"empty lines, one part", std::string(100000, '\n'), std::uint64_t{1} << 20, false},
        {"empty lines, one part, room enough", std::string(100000, '\n'), Plenty, true},
        {"empty lines, two parts", std::string(std::size_t{5} << 20, '\n'), std::uint64_t{64} << 20,
         false},
        {"empty lines, two parts, room enough", std::string(std::size_t{5} << 20, '\n'), Plenty,
         true},
        {"long lines whose text alone fits",
         [&] {
             std::string bytes;
             for (int line = 0; line < 1000; ++line)
                 bytes += longLine;
             return bytes;
         }(),
         150 << 10, false},
    };
    for (const auto& row : rows) {
        writeFile("import.txt", row.bytes);
        runtime::ByteFile file;
        file.openExisting("import.txt");
        LineStore lines;
        bool fitted = true;
        try {
            ReadingProgress progress;
            ReadImportLines(file, lines, progress, row.budget);
        } catch (const std::bad_alloc&) {
            fitted = false;
        }
        EXPECT_EQ(fitted, row.fits) << row.name;
        if (row.fits) {
            EXPECT_EQ(lines.size(), std::count(row.bytes.begin(), row.bytes.end(), '\n'))
                << row.name;
        }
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
