#include "norvale/logic/SeedFiles.h"
#include "norvale/logic/LineList.h"
#include "runtime/Errors.h"
#include "tests/norvale/ScratchFolder.h"
#include "tests/norvale/logic/FailingSaveTest.h"
#include "tests/support/RowName.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>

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
    RowName());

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

TEST_F(FailingSaveTest, FullDiskIsDiskFull)
{
    for (int nth : {1, 2}) {
        failNth(runtime::SystemCall::Write, nth, systemtesting::DiskFullError);
        expectSaveFails(runtime::IoCode::DiskFull);
    }
}

TEST_F(FailingSaveTest, SaveAfterAFailureWorks)
{
    failNth(runtime::SystemCall::Write, 2, systemtesting::DiskFullError);
    expectSaveFails(runtime::IoCode::DiskFull);
    runtime::setFaultHook({});
    SaveSeedList(VectorLineList({"new"}));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
}

TEST_F(FailingSaveTest, EveryFailingCallLeavesAWholePair)
{
    expectEveryFailingCallLeavesAWholePair();
}

// A long save waits for each part of the list file to reach the disk while it makes the
// next; a disk that fails meanwhile fails the save there, and the next save is whole.
TEST_F(FailingSaveTest, DiskFailingDuringALongSaveKeepsTheOldPair)
{
    Lines longList;
    for (int number = 0; number < 80000; ++number)
        longList.push_back("www.sito" + std::to_string(number) + ".it/");
    failNth(runtime::SystemCall::Sync, 1, systemtesting::DeviceError);
    EXPECT_THROW(SaveSeedList(VectorLineList(longList)), runtime::IoError);
    runtime::setFaultHook({});
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
    EXPECT_EQ(leftovers(), Lines{});

    SaveSeedList(VectorLineList(longList));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords(longList));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(static_cast<int>(longList.size())));
}

// A chain of folders below the current one, each made current in turn, whose full name is
// at least `length` characters; removed when it ends. Every step is relative, since the
// standard library of the Windows build takes no full name past MAX_PATH.
class DeepFolder {
public:
    explicit DeepFolder(std::size_t length)
    {
        for (std::size_t reached = systemtesting::nameOf(std::filesystem::current_path()).size();
             reached < length; reached += 1 + Step.size()) {
            std::filesystem::create_directory(Step);
            std::filesystem::current_path(Step);
            ++levels_;
        }
    }
    ~DeepFolder()
    {
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove(entry.path().filename());
        for (; levels_ > 0; --levels_) {
            std::filesystem::current_path("..");
            std::filesystem::remove(Step);
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

private:
    static inline const std::string Step = std::string(60, 'd');
    int levels_ = 0;
};

// Where the names a save makes beside the seed files pass MAX_PATH though the seed files'
// own do not (about 240 characters), and past it: the save, the load and its repairs work.
TEST_F(SaveSeedListTest, WorksInFoldersOfUpTo300Characters)
{
    // A process started from a folder past MAX_PATH does not start on Windows (and brings
    // wine down), so the dead process is had beforehand.
    const std::string deadAside = asideOf("firsturls.txt", systemtesting::endedProcessId());
    for (const std::size_t length : {std::size_t{240}, std::size_t{300}}) {
        SCOPED_TRACE(length);
        const DeepFolder deep(length);
        SaveSeedList(VectorLineList({"a.org", "b.org"}));
        SaveSeedList(VectorLineList({"a.org", "b.org", "c.org"}));
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"a.org", "b.org", "c.org"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(3));
        writeFile(deadAside, "dead save's");
        writeFile("firstindex.idx", seedIndex(5));
        VectorLineList list;
        LoadSeedList(list);
        EXPECT_EQ(list.lines(), (Lines{"a.org", "b.org", "c.org"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(3));
        EXPECT_EQ(filesBesideThePair(), Lines{});
    }
}

using RepairTest = ScratchFolder;

// A save that died leaves its aside files and, between its two renames, an index that
// disagrees with the list; the next load puts both right and keeps the list in place.
TEST_F(RepairTest, LoadRemovesDeadSavesLeftoversAndRewritesADisagreeingIndex)
{
    const systemtesting::RunningProcess running;
    const std::string deadAside = asideOf("firsturls.txt", systemtesting::endedProcessId());
    const std::string liveAside = asideOf("firstindex.idx", running.id());
    const std::string othersFile = "firsturls.txt.2024-01-05.tmp";
    for (const std::string& name : {deadAside, liveAside, othersFile})
        writeFile(name, "x");
    writeFile("firsturls.txt", seedRecords({"a", "b"}));
    writeFile("firstindex.idx", seedIndex(5));

    VectorLineList list;
    LoadSeedList(list);

    EXPECT_EQ(list.lines(), (Lines{"a", "b"}));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"a", "b"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
    Lines left = filesBesideThePair();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Lines{liveAside, othersFile}));
}

TEST_F(RepairTest, AgreeingPairIsLeftAlone)
{
    writeFile("firsturls.txt", seedRecords({"a", "b"}) + "partial");
    writeFile("firstindex.idx", seedIndex(2));
    makeReadOnly("firstindex.idx");
    VectorLineList list;
    LoadSeedList(list);
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
}

// A save that died between moving the old list out of the way and the new one in leaves no
// list: the start puts the newest old copy back and says so, and removes what the dead save
// left only once the list stands whole again. A copy kept by a save still under way is its own.
TEST_F(RepairTest, StartWithoutAListPutsTheCopyADeadSaveKeptBack)
{
    const int dead = systemtesting::endedProcessId();
    const systemtesting::RunningProcess running;
    const std::string older = keptCopyOf("firsturls.txt", dead, 1);
    const std::string newest = keptCopyOf("firsturls.txt", dead, 2);
    const std::string live = keptCopyOf("firsturls.txt", running.id());
    writeFile(older, seedRecords({"older"}));
    writeFile(newest, seedRecords({"old", "list"}));
    writeFile(live, seedRecords({"live"}));
    writeFile(asideOf("firsturls.txt", dead, 3), seedRecords({"new", "list", "aside"}));
    writeFile("firstindex.idx", seedIndex(3));
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(older, hourAgo - std::chrono::hours(1));
    std::filesystem::last_write_time(live, hourAgo + std::chrono::minutes(30));
    std::filesystem::last_write_time(newest, hourAgo);

    VectorLineList list;
    EXPECT_EQ(LoadSeedList(list), SeedListRepair::KeptCopyRestored);

    EXPECT_EQ(list.lines(), (Lines{"old", "list"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
    EXPECT_EQ(filesBesideThePair(), Lines{live});
    VectorLineList again;
    EXPECT_EQ(LoadSeedList(again), SeedListRepair::None);
}

// Until a list stands in its place, what dead saves left may be the only copy of one.
TEST_F(RepairTest, StartWithoutAListKeepsWhatDeadSavesLeft)
{
    const int dead = systemtesting::endedProcessId();
    const std::string aside = asideOf("firsturls.txt", dead);
    const std::string keptIndex = keptCopyOf("firstindex.idx", dead);
    writeFile(aside, seedRecords({"new"}));
    writeFile("firstindex.idx", seedIndex(1));
    writeFile(keptIndex, seedIndex(4));
    VectorLineList list;
    EXPECT_THROW(LoadSeedList(list), runtime::IoError);
    Lines left = filesBesideThePair();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Lines{keptIndex, aside}));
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

// A list long enough to be read in two halves comes back whole and in order, full records
// split where they fall and the partial record at the end left out.
TEST_F(LoadSeedListTest, ReadsALongListInOrder)
{
    Lines lines;
    std::string file;
    for (int number = 0; number < 100001; ++number) {
        const std::string text =
            number % 1000 == 999 ? std::string(254, 'f') : "line" + std::to_string(number);
        const TSeedRecord record = StringToSeedRecord(text);
        file.append(record.bytes.begin(), record.bytes.end());
        lines.push_back(text);
        if (text.size() == 254)
            lines.emplace_back();
    }
    writeFile("firsturls.txt", file + "partial");
    VectorLineList list;
    LoadSeedList(list);
    EXPECT_EQ(list.lines(), lines);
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

namespace {

// The window's start could not read the list that is there: the first save moves it to a
// dated name rather than write over it, and says which; a list that was missing, or that the
// start was refused and a save would be refused too, moves nowhere.
class SeedPairTest : public ScratchFolder {
protected:
    static std::optional<std::string> startThenSave(SeedPair& pair)
    {
        VectorLineList list;
        try {
            pair.load(list);
        } catch (const runtime::IoError&) {
        }
        runtime::setFaultHook({});
        return pair.save(LineStore{"new"});
    }
};

TEST_F(SeedPairTest, ListTheStartCouldNotReadMovesToADatedNameAtTheFirstSave)
{
    const std::string old = seedRecords({"old", "list"});
    writeFile("firsturls.txt", old);
    SeedPair pair;
    failNth(runtime::SystemCall::Open, 1, systemtesting::DeviceError);
    const std::optional<std::string> kept = startThenSave(pair);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->starts_with("firsturls.txt.20")) << *kept;
    EXPECT_EQ(readFile(*kept), old);
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new"}));
    EXPECT_EQ(filesBesideThePair(), Lines{*kept});
    EXPECT_EQ(pair.save(LineStore{"newer"}), std::nullopt);
    EXPECT_EQ(readFile(*kept), old);
}

TEST_F(SeedPairTest, MissingListMovesNowhere)
{
    SeedPair pair;
    EXPECT_EQ(startThenSave(pair), std::nullopt);
    EXPECT_EQ(filesBesideThePair(), Lines{});
}

TEST_F(SeedPairTest, ReadOnlyListMovesNowhereAndIsRefused)
{
    writeFile("firsturls.txt", seedRecords({"old"}));
    makeReadOnly("firsturls.txt");
    SeedPair pair;
    try {
        startThenSave(pair);
        ADD_FAILURE() << "the save went through";
    } catch (const runtime::IoError& error) {
        EXPECT_EQ(error.code(), runtime::IoCode::AccessDenied);
    }
    EXPECT_EQ(filesBesideThePair(), Lines{});
}

} // namespace
