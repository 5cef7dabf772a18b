#include "norvale/ImportReading.h"
#include "norvale/ListOperations.h"
#include "runtime/ByteFile.h"
#include "tests/norvale/ScratchFolder.h"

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
        Lines lines;
        ReadImportLines(file, lines);
        return lines;
    }
};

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
