#include "LineList.h"
#include "ScratchFolder.h"
#include "SeedFiles.h"
#include "runtime/Errors.h"

#include <filesystem>

namespace {

using Lines = std::vector<std::string>;

std::string recordText(const TSeedRecord& record)
{
    return std::string(record.bytes.begin(), record.bytes.begin() + 254);
}

struct RecordCase {
    const char* name;
    std::string text;
    std::string stored; // the text bytes kept, before the zero padding
};

class StringToSeedRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(StringToSeedRecordTest, KeepsAtMost254BytesPaddedWithZerosThenCrLf)
{
    const RecordCase& row = GetParam();
    const TSeedRecord record = StringToSeedRecord(row.text);
    std::string expected = row.stored;
    expected.resize(254, '\0');
    EXPECT_EQ(recordText(record), expected);
    EXPECT_EQ(record.bytes[254], 13);
    EXPECT_EQ(record.bytes[255], 10);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, StringToSeedRecordTest,
    ::testing::Values(RecordCase{"Empty", "", ""}, RecordCase{"OneLetter", "a", "a"},
                      RecordCase{"HighBytes", "\xE8\xFF/x", "\xE8\xFF/x"},
                      RecordCase{"Exactly254", std::string(254, 'x'), std::string(254, 'x')},
                      RecordCase{"Length255", std::string(255, 'y'), std::string(254, 'y')},
                      RecordCase{"Length300", std::string(254, 'z') + std::string(46, 'q'),
                                 std::string(254, 'z')}),
    [](const auto& info) { return std::string(info.param.name); });

TSeedRecord recordOf(std::string_view bytes)
{
    TSeedRecord record;
    std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
    return record;
}

TEST(SeedRecordToString, StopsAtTheFirstZeroLookingAtAll256Bytes)
{
    const struct {
        std::string bytes;
        std::string text;
    } rows[] = {
        {std::string(256, '\0'), ""},
        {"abc", "abc"},
        {std::string("ab\0cd", 5), "ab"},
        {"\x01\t\x7F\xE8", "\x01\t\x7F\xE8"},
        {std::string(254, 'x') + "\r\n", std::string(254, 'x') + "\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SeedRecordToString(recordOf(row.bytes)), row.text) << row.text;
}

using SaveSeedListTest = ScratchFolder;

TEST_F(SaveSeedListTest, WritesOneRecordAndOneNumberPerLine)
{
    const struct {
        const char* name;
        Lines lines;
        std::string records;
        int count;
    } rows[] = {
        {"empty list", {}, "", 0},
        {"two letters", {"a", "b"}, seedRecords({"a", "b"}), 2},
        {"one empty line", {""}, std::string(254, '\0') + "\r\n", 1},
        {"long line", {std::string(300, 'x')}, seedRecords({std::string(254, 'x')}), 1},
    };
    for (const auto& row : rows) {
        SaveSeedList(VectorLineList(row.lines));
        EXPECT_EQ(readFile("firsturls.txt"), row.records) << row.name;
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(row.count)) << row.name;
    }
}

TEST_F(SaveSeedListTest, TwoLettersGiveTheDocumentedBytes)
{
    SaveSeedList(VectorLineList({"a", "b"}));
    const std::string records = readFile("firsturls.txt");
    ASSERT_EQ(records.size(), 512u);
    EXPECT_EQ(records[0], 'a');
    EXPECT_EQ(records.substr(1, 253), std::string(253, '\0'));
    EXPECT_EQ(records.substr(254, 2), "\r\n");
    EXPECT_EQ(records[256], 'b');
    EXPECT_EQ(readFile("firstindex.idx"), std::string("\x01\0\0\0\x02\0\0\0", 8));
}

// A save that fails leaves both previous files as they were and nothing aside.
class FailingSaveTest : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        writeFile("firsturls.txt", seedRecords({"old"}));
        writeFile("firstindex.idx", seedIndex(1));
    }

    void expectSaveFails(int code)
    {
        try {
            SaveSeedList(VectorLineList({"new", "newer"}));
            ADD_FAILURE() << "the save went through";
        } catch (const runtime::IoError& error) {
            EXPECT_EQ(error.code(), code);
        }
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("firsturls.txt.tmp")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("firstindex.idx.tmp")));
    }
};

TEST_F(FailingSaveTest, ReadOnlyListFileIsAccessDenied)
{
    makeReadOnly("firsturls.txt");
    expectSaveFails(runtime::IoCode::AccessDenied);
}

TEST_F(FailingSaveTest, ReadOnlyIndexFileIsAccessDenied)
{
    makeReadOnly("firstindex.idx");
    expectSaveFails(runtime::IoCode::AccessDenied);
}

// The file written aside is the full device, so the disk fills up in the middle of the save.
TEST_F(FailingSaveTest, FullDiskIsDiskFull)
{
    for (const char* aside : {"firsturls.txt.tmp", "firstindex.idx.tmp"}) {
        std::filesystem::create_symlink("/dev/full", aside);
        expectSaveFails(runtime::IoCode::DiskFull);
    }
}

TEST_F(FailingSaveTest, SaveAfterAFailureWorks)
{
    std::filesystem::create_symlink("/dev/full", "firstindex.idx.tmp");
    expectSaveFails(runtime::IoCode::DiskFull);
    SaveSeedList(VectorLineList({"new"}));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
}

using LoadSeedListTest = ScratchFolder;

TEST_F(LoadSeedListTest, ReadsWholeRecordsOfAFileOfAnySize)
{
    const std::string twoRecords = seedRecords({"a", "b"});
    const struct {
        const char* name;
        std::string file;
        Lines lines;
    } rows[] = {
        {"empty file", "", {}},
        {"shorter than a record", std::string(255, 'x'), {}},
        {"600 bytes", twoRecords + std::string(88, 'x'), {"a", "b"}},
        {"zero record", std::string(256, '\0'), {""}},
        {"control bytes", seedRecords({"\x01\x02\t\x1F\x7F"}), {"\x01\x02\t\x1F\x7F"}},
        {"no CR LF at the end", std::string(256, 'x'), {std::string(256, 'x')}},
        {"full record", seedRecords({std::string(300, 'x')}), {std::string(254, 'x'), ""}},
        {"lone CR and LF", seedRecords({"a\rb\nc"}), {"a\rb\nc"}},
    };
    for (const auto& row : rows) {
        writeFile("firsturls.txt", row.file);
        VectorLineList list;
        LoadSeedList(list);
        EXPECT_EQ(list.lines(), row.lines) << row.name;
    }
}

TEST_F(LoadSeedListTest, AppendsToTheList)
{
    writeFile("firsturls.txt", seedRecords({"b"}));
    VectorLineList list({"a"});
    LoadSeedList(list);
    EXPECT_EQ(list.lines(), (Lines{"a", "b"}));
}

TEST_F(LoadSeedListTest, MissingOrReadOnlyFileRaisesAndAddsNothing)
{
    VectorLineList list;
    try {
        LoadSeedList(list);
        ADD_FAILURE();
    } catch (const runtime::IoError& error) {
        EXPECT_EQ(error.code(), runtime::IoCode::FileNotFound);
    }
    writeFile("firsturls.txt", seedRecords({"a"}));
    makeReadOnly("firsturls.txt");
    try {
        LoadSeedList(list);
        ADD_FAILURE();
    } catch (const runtime::IoError& error) {
        EXPECT_EQ(error.code(), runtime::IoCode::AccessDenied);
    }
    EXPECT_EQ(list.count(), 0);
}

} // namespace
