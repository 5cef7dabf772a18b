#include "common/ZebrikArchiveLibrary.h"
#include "runtime/ByteFile.h"
#include "tests/support/FileTesting.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ZebrikArchiveLibrary;
using namespace std::string_literals;

// The program folder as the tools get it: backslashes, ending in one.
std::string programFolder(const TestFolder& folder)
{
    std::string dir = folder.root().string() + "/";
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return dir;
}

// ---------------------------------------------------------------------------------------

struct DirCase {
    const char* name;
    const char* path;
    const char* dir;
};

const DirCase dirCases[] = {
    {"DriveFolderFile", "C:\\dir\\file.exe", "C:\\dir\\"},
    {"ExecutableInBackslashForm", "\\opt\\tools\\Ombrasco", "\\opt\\tools\\"},
    {"TrailingBackslash", "C:\\dir\\", "C:\\dir\\"},
    {"BackslashFirst", "\\file", "\\"},
    {"BareNameGivesItsFirstCharacter", "file.exe", "f"},
    {"ForwardSlashIsNoSeparator", "C:/dir/file.exe", "C"},
    {"Empty", "", ""},
};

class ExtractDirPath : public testing::TestWithParam<DirCase> {};

TEST_P(ExtractDirPath, KeepsUpToTheLastBackslash)
{
    EXPECT_EQ(ExtractDir(GetParam().path), GetParam().dir);
}

INSTANTIATE_TEST_SUITE_P(Paths, ExtractDirPath, testing::ValuesIn(dirCases), RowName());

// ---------------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

const LineCase lineCases[] = {
    {"CrLf", "ab\r\nxy", {"ab", "xy"}},
    {"LoneLf", "ab\nxy\n", {"ab", "xy"}},
    {"LoneCrEatsTheNextByte", "ab\rxy", {"ab", "y"}},
    {"LoneCrAtTheEnd", "ab\r", {"ab"}},
    {"LfThenCrEatsTheNextByte", "a\n\rbc", {"a", "", "c"}},
    {"EmptyLines", "\n\r\n\n", {"", "", ""}},
    {"BlanksAndTabKept", "a \tb\n", {"a \tb"}},
    {"LastLineWithoutAnEnd", "abc", {"abc"}},
    {"NulAndHighBytesKept",
     "a\0\x01\x80\xFF"s
     "b\r\n",
     {"a\0\x01\x80\xFF"s
      "b"}},
    {"EmptyFile", "", {}},
};

class ReadLines : public testing::TestWithParam<LineCase> {};

TEST_P(ReadLines, SplitsAtLineEndsAndGivesEmptyAtTheEnd)
{
    TestFolder folder;
    runtime::ByteFile file;
    file.openExisting(folder.write("lines", GetParam().bytes));
    std::vector<std::string> lines;
    while (!file.eof())
        lines.push_back(ReadLine(file));
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(ReadLine(file), "");
    EXPECT_EQ(ReadLine(file), "");
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReadLines, testing::ValuesIn(lineCases), RowName());

// Lines around and beyond the 64 KiB read buffer, with the line end on its edge.
struct LongLineCase {
    const char* name;
    std::size_t length;
    const char* lineEnd;
    const char* nextLine;
};

const LongLineCase longLineCases[] = {
    {"CrLfAcrossTheBufferEdge", 65'535, "\r\n", "next"},
    {"LoneCrOnTheBufferEdge", 65'535, "\r", "ext"},
    {"LfAfterAFullBuffer", 65'536, "\n", "next"},
    {"LongerThanThreeBuffers", 200'000, "\r\n", "next"},
    {"CrLfEndsTheBuffer", 65'534, "\r\n", "next"},
    {"LfFirstInTheNextBuffer", 65'536, "\n", "next"},
    {"CrFirstInTheNextBufferEatsTheByteAfter", 65'536, "\r", "ext"},
};

class ReadLongLines : public testing::TestWithParam<LongLineCase> {};

TEST_P(ReadLongLines, KeepsTheLineWhole)
{
    const LongLineCase& row = GetParam();
    const std::string longLine(row.length, 'x');
    TestFolder folder;
    runtime::ByteFile file;
    file.openExisting(folder.write("lines", longLine + row.lineEnd + "next"));
    EXPECT_TRUE(ReadLine(file) == longLine);
    EXPECT_EQ(ReadLine(file), row.nextLine);
    EXPECT_TRUE(file.eof());
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReadLongLines, testing::ValuesIn(longLineCases), RowName());

// A lone CR that is the last byte of the file, on a buffer edge or not, ends the line and
// finds nothing to discard.
TEST(ReadLine, LoneCrAsTheLastByteOnTheBufferEdge)
{
    for (const std::size_t length : {std::size_t{65'535}, std::size_t{65'536}, std::size_t{3}}) {
        TestFolder folder;
        runtime::ByteFile file;
        file.openExisting(folder.write("lines", std::string(length, 'x') + "\r"));
        EXPECT_EQ(ReadLine(file).size(), length);
        EXPECT_TRUE(file.eof()) << length;
        EXPECT_EQ(file.position(), static_cast<std::int64_t>(length + 1)) << length;
    }
}

// Reading a line leaves the file just past what the byte loop would have read, so plain
// reads go on from there.
TEST(ReadLine, LeavesThePositionAfterTheLineEnd)
{
    TestFolder folder;
    runtime::ByteFile file;
    file.openExisting(folder.write("lines", "ab\r\ncd\ref\ngh"));
    const struct {
        const char* line;
        std::int64_t position;
    } rows[] = {{"ab", 4}, {"cd", 8}, {"f", 10}, {"gh", 12}};
    for (const auto& row : rows) {
        EXPECT_EQ(ReadLine(file), row.line);
        EXPECT_EQ(file.position(), row.position) << row.line;
    }
}

ZebrikArchiveLibrary::ByteSet bytesAboveBlank()
{
    ZebrikArchiveLibrary::ByteSet table{};
    for (std::size_t byte = 33; byte < table.size(); ++byte)
        table[byte] = true;
    return table;
}

// A line end ends the line even when the filter refuses its byte, also when refused bytes
// and the line end straddle the edge of the read buffer.
TEST(ReadFilteredLine, DropsRefusedBytesButStillEndsLines)
{
    const std::string bytes =
        "a b\tc\x80\r\nd\rex\n" + std::string(65'532, 'y') + " \x01z\t\r\n \r";
    TestFolder folder;
    runtime::ByteFile file;
    file.openExisting(folder.write("lines", bytes));
    std::vector<std::string> lines;
    while (!file.eof())
        lines.push_back(readFilteredLine(file, bytesAboveBlank()));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"abc\x80", "d", "x", std::string(65'532, 'y') + "z", ""}));
}

// ---------------------------------------------------------------------------------------

TEST(AppendLine, AddsTheTextAndCrLfAtTheEnd)
{
    struct Case {
        const char* before;
        const char* text;
        const char* after;
    };
    const Case cases[] = {
        {"abc", "def", "abcdef\r\n"},
        {"", "x", "x\r\n"},
        {"one\r\n", "", "one\r\n\r\n"},
    };
    for (const Case& row : cases) {
        TestFolder folder;
        folder.write("list.txt", row.before);
        AppendLine(row.text, programFolder(folder) + "list.txt");
        EXPECT_EQ(TestFolder::read(folder.path("list.txt")), row.after) << row.before;
    }
}

TEST(AppendLine, MissingFileIsFileNotFoundAndStaysMissing)
{
    TestFolder folder;
    try {
        AppendLine("x", folder.path("absent"));
        FAIL() << "appending to a missing file passed";
    } catch (const runtime::IoError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path("absent")));
}

TEST(AppendLine, ReadOnlyFileIsRefusedAndUntouched)
{
    TestFolder folder;
    const std::string name = folder.writeReadOnly("list.txt", "kept\r\n");
    EXPECT_EQ(raisedCode([&] { AppendLine("x", name); }), 5);
    EXPECT_EQ(TestFolder::read(name), "kept\r\n");
}

// ---------------------------------------------------------------------------------------

struct CanOpenCase {
    const char* name;
    std::string (*prepare)(const TestFolder& folder);
    bool canOpen;
};

const CanOpenCase canOpenCases[] = {
    {"NormalFile", [](const TestFolder& f) { return f.write("file", "kept"); }, true},
    {"NormalFileWithBackslashes",
     [](const TestFolder& f) {
         f.write("file", "kept");
         return programFolder(f) + "file";
     },
     true},
    {"EmptyName", [](const TestFolder&) { return std::string(); }, false},
    {"MissingFile", [](const TestFolder& f) { return f.path("absent"); }, false},
    {"MissingFolder", [](const TestFolder& f) { return f.path("absent/file"); }, false},
    {"ReadOnlyFile", [](const TestFolder& f) { return f.writeReadOnly("locked", "kept"); }, false},
    {"Folder", [](const TestFolder& f) { return f.makeFolder("folder"); }, false},
};

class FileCanOpenName : public testing::TestWithParam<CanOpenCase> {};

TEST_P(FileCanOpenName, TellsWithoutRaisingOrChangingTheFile)
{
    TestFolder folder;
    const std::string name = GetParam().prepare(folder);
    const std::string before = TestFolder::read(folder.path("file"));
    EXPECT_EQ(FileCanOpen(name), GetParam().canOpen);
    EXPECT_EQ(TestFolder::read(folder.path("file")), before);
    EXPECT_FALSE(std::filesystem::exists(folder.path("absent")));
}

INSTANTIATE_TEST_SUITE_P(Names, FileCanOpenName, testing::ValuesIn(canOpenCases), RowName());

// ---------------------------------------------------------------------------------------

class GetHashFileNameIn : public testing::Test {
protected:
    std::string settings() const { return folder.path("DataFiles/hash_filename.txt"); }

    TestFolder folder;
};

TEST_F(GetHashFileNameIn, EmptyDataFilesFolderGetsTheDefaultSettings)
{
    folder.makeFolder("DataFiles");
    EXPECT_EQ(GetHashFileName(programFolder(folder)), "default.hash");
    EXPECT_EQ(TestFolder::read(settings()), "default.hash\r\n");
    EXPECT_EQ(std::filesystem::file_size(settings()), 14u);

    EXPECT_EQ(GetHashFileName(programFolder(folder)), "default.hash");
    EXPECT_EQ(TestFolder::read(settings()), "default.hash\r\n");
}

TEST_F(GetHashFileNameIn, ExistingSettingsGiveTheirFirstLineUnchanged)
{
    struct Case {
        const char* name;
        std::string contents;
        std::string archive;
    };
    // In UTF-16 "\u010D" is 0D 01 and "\u010A" 01 0A: halves of a character, not line ends.
    const Case cases[] = {
        {"TwoLines", "archive.hash\r\nother.hash\r\n", "archive.hash"},
        {"LfOnly", "with blanks.hash\nother", "with blanks.hash"},
        {"NoLineEnd", "last.hash", "last.hash"},
        {"LineEndFirst", "\r\nlater.hash", ""},
        {"EmptyFile", "", ""},
        {"Utf16LittleEndian", "\xFF\xFE\x0D\x01\x0A\x01\r\0\n\0b\0"s, "\xFF\xFE\x0D\x01\x0A\x01"s},
        {"Utf16BigEndian", "\xFE\xFF\x01\x0D\x01\x0A\0\r\0\n\0b"s, "\xFE\xFF\x01\x0D\x01\x0A"s},
        {"Utf16LfOnly", "\xFF\xFEZ\0\n\0b\0"s, "\xFF\xFEZ\0"s},
    };
    folder.makeFolder("DataFiles");
    for (const Case& row : cases) {
        folder.write("DataFiles/hash_filename.txt", row.contents);
        EXPECT_EQ(GetHashFileName(programFolder(folder)), row.archive) << row.name;
        EXPECT_EQ(TestFolder::read(settings()), row.contents) << row.name;
    }
}

TEST_F(GetHashFileNameIn, MissingDataFilesFolderIsInvalidFilenameAndNotCreated)
{
    EXPECT_EQ(raisedCode([&] { GetHashFileName(programFolder(folder)); }), 3);
    EXPECT_FALSE(std::filesystem::exists(folder.path("DataFiles")));
}

TEST_F(GetHashFileNameIn, ReadOnlySettingsAreAccessDeniedAndUntouched)
{
    folder.makeFolder("DataFiles");
    folder.writeReadOnly("DataFiles/hash_filename.txt", "mine.hash\r\n");
    EXPECT_EQ(raisedCode([&] { GetHashFileName(programFolder(folder)); }), 5);
    EXPECT_EQ(TestFolder::read(settings()), "mine.hash\r\n");
}

} // namespace
