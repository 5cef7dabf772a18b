#include "norvale/logic/ListOperations.h"
#include "norvale/logic/ImportReading.h"
#include "norvale/logic/LineList.h"
#include "norvale/logic/LineSort.h"
#include "runtime/ByteFile.h"
#include "runtime/Errors.h"
#include "tests/norvale/logic/ImportListTest.h"
#include "tests/support/RowName.h"
#include "tests/support/SystemTesting.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

struct CutCase {
    const char* name;
    std::string text;
    int n;
    std::string cut;
};

class CutAtSeparatorTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutAtSeparatorTest, CutsAtSeparatorNPlusOne)
{
    EXPECT_EQ(CutAtSeparator(GetParam().text, GetParam().n), GetParam().cut);
    // The form that reuses a scratch line keeps nothing of what the line held before.
    std::string scratch(400, 'z');
    CutAtSeparator(GetParam().text, GetParam().n, scratch);
    EXPECT_EQ(scratch, GetParam().cut);
}

std::string withSeparatorsAt(std::initializer_list<int> positions)
{
    std::string text(300, 'a');
    for (const int position : positions)
        text[static_cast<std::size_t>(position - 1)] = '/';
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CutAtSeparatorTest,
    ::testing::Values(
        CutCase{"Empty", "", 1, ""}, CutCase{"NoSeparator", "example.org", 1, "example.org"},
        CutCase{"OneSeparator", "example.org/index.html", 1, "example.org/index.html"},
        CutCase{"LeadingSeparatorOnly", "/example", 1, "/example"},
        CutCase{"SecondSeparatorLast", "example.org/news/", 1, "example.org/news/"},
        CutCase{"SchemeAndHost", "http://example.org/a/b", 1, "http..."},
        CutCase{"OtherScheme", "ftps://other.net", 1, "ftps..."},
        CutCase{"TwoLeadingSeparators", "//example.org", 1, "none"},
        CutCase{"SecondSeparatorAt4", "a/b/c", 1, "none"},
        CutCase{"SecondSeparatorAt5", "ab/c/d", 1, "ab..."},
        CutCase{"Backslashes", "host\\dir\\file", 1, "host\\d..."},
        CutCase{"MixedSeparators", "host/dir\\file", 1, "host/d..."},
        CutCase{"LongLineCutLate", withSeparatorsAt({280, 290}), 1,
                withSeparatorsAt({280}).substr(0, 287) + "..."},
        CutCase{"LongLineOneSeparator", withSeparatorsAt({150}), 1, withSeparatorsAt({150})},
        CutCase{"NZeroCutsAtTheFirst", "host/dir", 0, "ho..."},
        CutCase{"NTwoCutsAtTheThird", "a/bc/de/fg", 2, "a/bc/..."}),
    RowName());

class ReadUrlLineTest : public ScratchFolder {
protected:
    Lines readAll(std::string_view bytes)
    {
        writeFile("list.txt", bytes);
        runtime::ByteFile file;
        file.openExisting("list.txt");
        Lines lines;
        while (!file.eof())
            lines.push_back(ReadUrlLine(file));
        file.close();
        return lines;
    }
};

TEST_F(ReadUrlLineTest, DropsBlanksAndControlBytesAndSplitsAtLineEnds)
{
    const struct {
        const char* name;
        std::string bytes;
        Lines lines;
    } rows[] = {
        {"blank inside", "w w\n", {"ww"}},
        {"CR LF and LF", "a\r\nb\nc", {"a", "b", "c"}},
        {"byte after a lone CR is skipped", "a\rxb\n", {"a", "b"}},
        {"blanks and tabs only", " \t \r\n", {""}},
        {"NUL bytes", std::string("a\0b\0\n", 5), {"ab"}},
        {"control bytes", "\x01h\x1Fo\x7Fst", {"ho\x7Fst"}},
        {"high bytes", "citt\xE0/\x80\xFF\n", {"citt\xE0/\x80\xFF"}},
        {"empty lines", "\r\n\r\n", {"", ""}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(readAll(row.bytes), row.lines) << row.name;
}

TEST_F(ReadUrlLineTest, KeepsAMegabyteLineWithoutLineEnd)
{
    std::string line(1 << 20, 'x');
    line[1000] = ' ';
    const Lines lines = readAll(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), (1u << 20) - 1);
}

TEST(SortLines, OrdersByUnsignedBytesShorterFirst)
{
    const struct {
        const char* name;
        Lines lines;
        Lines sorted;
    } rows[] = {
        {"case and empty", {"b", "B", "a", ""}, {"", "B", "a", "b"}},
        {"high bytes after ASCII", {"\xE8", "z", "\x80", "~"}, {"z", "~", "\x80", "\xE8"}},
        {"prefix first", {"ab", "a", "abc"}, {"a", "ab", "abc"}},
        {"NUL after the end", {std::string("a\0", 2), "a"}, {"a", std::string("a\0", 2)}},
        {"control bytes before letters", {"a", "\x01"}, {"\x01", "a"}},
        {"one line", {"x"}, {"x"}},
        {"none", {}, {}},
    };
    for (const auto& row : rows) {
        VectorLineList list(row.lines);
        SortLines(list);
        EXPECT_EQ(list.lines(), row.sorted) << row.name;
    }
}

// The selection sort built from the two public helpers is the reference order.
void expectSelectionSortOrder(const Lines& lines)
{
    VectorLineList fast(lines);
    SortLines(fast);

    VectorLineList slow(lines);
    for (int index = 0; index + 1 < slow.count(); ++index)
        SwapLines(slow, FindMinLine(slow, index, slow.count() - 1), index);
    EXPECT_EQ(fast.lines(), slow.lines());
}

TEST(SortLines, AgreesWithTheSelectionSortOnRandomLines)
{
    std::mt19937 random(12345);
    Lines lines;
    for (int index = 0; index < 300; ++index) {
        std::string line(random() % 4, '\0');
        for (char& byte : line)
            byte = "aAz\x80\xFF\x01/"[random() % 7];
        lines.push_back(line);
    }
    expectSelectionSortOrder(lines);
}

// Long lines that share their start and differ, or end, around each sixteenth byte and
// past the last that keys are taken from, with NUL and high bytes where a zero-padded key
// could mistake them, also come out in the reference order.
TEST(SortLines, AgreesWithTheSelectionSortOnLinesSharingALongStart)
{
    const std::string start = "www.example.org/archivio/2026/dicembre/notizie/cronaca/"
                              "pagina-principale/indice.html";
    for (const std::size_t shared : {13U, 29U, 45U, 61U, 77U, 93U}) {
        SCOPED_TRACE(shared);
        std::mt19937 random(67890);
        Lines lines;
        for (int index = 0; index < 300; ++index) {
            std::string line = start.substr(0, shared + random() % 4);
            line.append(random() % 5, '\0');
            for (std::size_t at = shared; at < line.size(); ++at)
                if (random() % 3 == 0)
                    line[at] = "a\0\xFF\x80"[random() % 4];
            lines.push_back(line);
        }
        expectSelectionSortOrder(lines);
    }
}

// Lists long enough to be sorted in two parts: lines that differ early, and lines that all
// share their first sixteen bytes, so that every key is equal and one part is empty.
TEST(SortLines, SortsLongListsInTheLineOrder)
{
    for (const std::string start : {"", "www.example.org/"}) {
        std::mt19937 random(2026);
        Lines lines;
        for (int index = 0; index < 200000; ++index) {
            std::string line = start;
            line.append(random() % 20, '\0');
            for (std::size_t at = start.size(); at < line.size(); ++at)
                line[at] = "ab\0\xFF/"[random() % 5];
            lines.push_back(line);
        }
        VectorLineList list(lines);
        SortLines(list);
        std::sort(lines.begin(), lines.end(), lineLess);
        EXPECT_EQ(list.lines(), lines) << start;
    }
}

TEST(FindMinLine, FirstOfTheEqualSmallestAndFromWhenToIsBefore)
{
    const VectorLineList list({"c", "a", "b", "a"});
    EXPECT_EQ(FindMinLine(list, 0, 3), 1);
    EXPECT_EQ(FindMinLine(list, 2, 3), 3);
    EXPECT_EQ(FindMinLine(list, 2, 1), 2);
}

TEST(SwapLines, ExchangesTwoLinesAndKeepsOneInPlace)
{
    VectorLineList list({"a", "b", "c"});
    SwapLines(list, 0, 2);
    EXPECT_EQ(list.lines(), (Lines{"c", "b", "a"}));
    SwapLines(list, 1, 1);
    EXPECT_EQ(list.lines(), (Lines{"c", "b", "a"}));
}

TEST(UniqueLines, FoldsRunsOfEqualNeighbours)
{
    const struct {
        const char* name;
        Lines lines;
        Lines unique;
    } rows[] = {
        {"unsorted", {"a", "a", "b", "a"}, {"a", "b", "a"}},
        {"one empty line", {""}, {""}},
        {"letter and empty", {"a", ""}, {"a", ""}},
        {"two empty lines", {"", ""}, {""}},
        {"long run", {"x", "x", "x", "x"}, {"x"}},
        {"case differs", {"a", "A"}, {"a", "A"}},
        {"prefix differs", {"a", "ab"}, {"a", "ab"}},
        {"none", {}, {}},
    };
    for (const auto& row : rows) {
        VectorLineList list(row.lines);
        UniqueLines(list);
        EXPECT_EQ(list.lines(), row.unique) << row.name;
    }
}

TEST_F(ImportListTest, ReplacesTheListWithTheSortedDistinctCutLinesAndSaves)
{
    writeFile("list.txt", "www.b.org/x\r\n"
                          "http://b.org/x\r\n"
                          "  www.a.org  \r\n"
                          "https://c.org/y\r\n"
                          "\t \r\n"
                          "www.a.org\n"
                          "A.org/x/y/z");
    VectorLineList list({"kept?"});
    ImportList(list, "list.txt");
    EXPECT_EQ(list.lines(),
              (Lines{"", "A.org...", "http...", "https...", "www.a.org", "www.b.org/x"}));
    EXPECT_EQ(readFile("firsturls.txt"),
              seedRecords({"", "A.org...", "http...", "https...", "www.a.org", "www.b.org/x"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(6));
}

TEST_F(ImportListTest, NameThatCannotBeOpenedChangesNothing)
{
    writeFile("read-only.txt", "a.org\n");
    makeReadOnly("read-only.txt");
    std::filesystem::create_directory("folder");
    expectImportChangesNothing({"", "missing.txt", "read-only.txt", "folder"});
}

TEST_F(ImportListTest, EmptyFileClearsTheListAndSavesTwoEmptyFiles)
{
    writeFile("empty.txt", "");
    VectorLineList list({"kept"});
    ImportList(list, "empty.txt");
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(readFile("firsturls.txt"), "");
    EXPECT_EQ(readFile("firstindex.idx"), "");
}

TEST_F(ImportListTest, RunsTheStepsAfterReadingOnTheReadLines)
{
    writeFile("list.txt", "b\r\na\r\nb\r\n");
    VectorLineList list;
    Lines seen;
    ImportList(list, "list.txt", [&] { seen = list.lines(); });
    EXPECT_EQ(seen, (Lines{"b", "a", "b"}));
}

// A list that holds at most two lines, as the window's box holds at most so much text.
class SmallList : public VectorLineList {
public:
    using VectorLineList::VectorLineList;

    void requireRoomFor(const LineStore& lines) const override
    {
        if (lines.size() > 2)
            throw runtime::Error("too long");
    }
};

TEST_F(ImportListTest, LinesTheListCannotHoldKeepThePreviousListAndSaveNothing)
{
    writeFile("list.txt", "a\r\nb\r\nc\r\n");
    SmallList list({"kept"});
    expectImportFailsKeepingTheList(list);
}

// A read that fails part-way, after whole buffers of lines were read: the error reaches the
// caller, and the list and the seed files are those from before, not a piece of the file.
TEST_F(ImportListTest, ReadErrorPartWayKeepsThePreviousListAndFiles)
{
    std::string bytes;
    for (int line = 0; line < 50000; ++line)
        bytes += "www.example" + std::to_string(line % 700) + ".org\r\n";
    writeFile("list.txt", bytes);
    failNth(runtime::SystemCall::Read, 5, systemtesting::DeviceError);
    VectorLineList list({"kept"});
    expectImportFailsKeepingTheList(list);
}

// A window's reading runs on a thread of its own; a stop requested while it reads, or before
// it starts, ends the import with the list, the files and the steps after it untouched.
TEST_F(ImportListTest, StopRequestedWhileReadingKeepsTheList)
{
    {
        std::ofstream big("big.txt", std::ios::binary);
        for (int line = 0; line < 2000000; ++line)
            big << "www.example" << line << ".org/\r\n";
    }
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "stopped at once" : "stopped after some lines");
        VectorLineList list({"kept"});
        bool ran = false;
        std::size_t linesSeen = 0;
        ImportList(
            list, "big.txt", [&ran] { ran = true; },
            [&](const std::function<void()>& read, ReadingProgress& progress) {
                progress.stopRequested = atOnce;
                std::thread reader(read);
                while (!atOnce && progress.lines == 0)
                    std::this_thread::yield();
                progress.stopRequested = true;
                reader.join();
                linesSeen = progress.lines;
            });
        EXPECT_EQ(list.lines(), Lines{"kept"});
        EXPECT_FALSE(ran);
        EXPECT_LT(linesSeen, 2000000u);
    }
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
}

} // namespace
