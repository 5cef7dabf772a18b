// Saves while another program holds a seed file open, as a crawler reading the list, a
// backup tool or an indexer does. Windows refuses to rename onto an open file whatever it
// shares; the save replaces a file whose holder shares deletion and waits a while for one
// that does not.

#include "tests/norvale/logic/FailingSaveTest.h"
#include "tests/support/RowName.h"
#include "tests/support/windows/HeldFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

// Shorter than the save waits for a holder, and far longer.
constexpr unsigned AMoment = 1500;
constexpr unsigned TheWholeCrawl = 120000;

struct Holding {
    const char* name;
    const char* file;
    const char* sharing;
    unsigned milliseconds;
    int code; // 0: saved
};

const Holding holdings[] = {
    {"ListSharedForDeletionAllCrawl", "firsturls.txt", "rwd", TheWholeCrawl, 0},
    {"IndexSharedForDeletionAllCrawl", "firstindex.idx", "rwd", TheWholeCrawl, 0},
    {"ListSharedForReadingAndDeletionAllCrawl", "firsturls.txt", "rd", TheWholeCrawl, 0},
    {"ListReadThroughTheCRuntimeForAMoment", "firsturls.txt", "rw", AMoment, 0},
    {"IndexReadThroughTheCRuntimeForAMoment", "firstindex.idx", "rw", AMoment, 0},
    {"ListSharedForReadingForAMoment", "firsturls.txt", "r", AMoment, 0},
    {"ListSharedWithNobodyForAMoment", "firsturls.txt", "-", AMoment, 0},
    {"IndexSharedWithNobodyForAMoment", "firstindex.idx", "-", AMoment, 0},
    {"ListReadThroughTheCRuntimeAllCrawl", "firsturls.txt", "rw", TheWholeCrawl, 32},
    {"IndexReadThroughTheCRuntimeAllCrawl", "firstindex.idx", "rw", TheWholeCrawl, 32},
    {"ListSharedForReadingAllCrawl", "firsturls.txt", "r", TheWholeCrawl, 32},
    {"ListSharedWithNobodyAllCrawl", "firsturls.txt", "-", TheWholeCrawl, 32},
    // Windows' replace reads the file it replaces; wine's would not need to.
    {"ListSharedForDeletionOnlyAllCrawl", "firsturls.txt", "d", TheWholeCrawl, 32},
    {"IndexSharedWithNobodyAllCrawl", "firstindex.idx", "-", TheWholeCrawl, 32},
};

class HeldSeedFile : public FailingSaveTest, public testing::WithParamInterface<Holding> {};

// The pair is the new one, or the old one whole with the runtime's message for 32, and
// nothing is left aside once the holder lets go (a file it shares with nobody cannot even
// be read before).
TEST_P(HeldSeedFile, IsReplacedWhereSharedElseWaitedForThenCode32)
{
    const Holding& row = GetParam();
    std::optional<HeldFile> held;
    held.emplace(systemtesting::pathOf(HOLD_FILE).native(), row.file, row.sharing,
                 row.milliseconds);
    int code = 0;
    std::string message;
    try {
        SaveSeedList(VectorLineList({"new", "newer"}));
    } catch (const runtime::IoError& error) {
        code = error.code();
        message = error.what();
    }
    held.reset();
    EXPECT_EQ(code, row.code);
    if (row.code == 0) {
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new", "newer"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
    } else {
        EXPECT_EQ(message, "I/O error 32");
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
    }
    EXPECT_EQ(leftovers(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldSeedFile, testing::ValuesIn(holdings), RowName());

// The index goes in only once the list may follow, so a crawler that holds the list does
// not meanwhile meet the new index beside the old list.
TEST_F(FailingSaveTest, PairStandsWholeWhileTheSaveWaitsForTheList)
{
    const HeldFile crawler(systemtesting::pathOf(HOLD_FILE).native(), "firsturls.txt", "rw",
                           TheWholeCrawl);
    std::atomic<bool> saving = true;
    std::thread save([&saving] {
        EXPECT_THROW(SaveSeedList(VectorLineList({"new", "newer"})), runtime::IoError);
        saving = false;
    });
    // Each look of the save opens the files for deletion for an instant, as the replace
    // does, and a reader that does not share deletion (this one) is refused meanwhile:
    // such a read tells nothing.
    bool torn = false;
    while (saving && !torn) {
        const std::string index = readFile("firstindex.idx");
        torn = !index.empty() && index != seedIndex(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    save.join();
    EXPECT_FALSE(torn);
}

// How the replace can fail, as Windows documents it, which neither wine nor a holder
// brings about (wine refuses the one step, as Windows before 10 version 1607 does): the
// failure is made at the call.

// Where the system refuses the one step's flags, the save replaces in two.
TEST_F(FailingSaveTest, RefusedOneStepIsReplacedInTwo)
{
    for (const int refusal :
         {ERROR_INVALID_PARAMETER, ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION}) {
        SCOPED_TRACE(refusal);
        writeOldPair();
        failNth(runtime::SystemCall::Rename, 1, refusal);
        SaveSeedList(VectorLineList({"new", "newer"}));
        runtime::setFaultHook({});
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new", "newer"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
        EXPECT_EQ(leftovers(), Lines{});
    }
}

// A scanner or an indexer that opens a file just written refuses its rename for a moment
// (5): the save tries again within its wait; past the wait the refusal stands.
TEST_F(FailingSaveTest, RenameRefusedForAMomentIsTriedAgain)
{
    int renames = 0;
    runtime::setFaultHook([&renames](runtime::SystemCall call) {
        const bool refused = call == runtime::SystemCall::Rename && ++renames <= 3;
        return refused ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
    });
    SaveSeedList(VectorLineList({"new", "newer"}));
    runtime::setFaultHook({});
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new", "newer"}));
    EXPECT_EQ(leftovers(), Lines{});

    runtime::setFaultHook([](runtime::SystemCall call) {
        return call == runtime::SystemCall::Rename ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
    });
    writeOldPair();
    expectSaveFails(runtime::IoCode::AccessDenied);
}

// The new list cannot be moved in, nor the old one back: the old one stays under its kept
// name, not deleted, and the next start puts it back.
TEST_F(FailingSaveTest, OldListThatCannotGoBackIsKeptForTheNextStart)
{
    // The index in two steps, then the list: its one step refused, the old list moved out,
    // the new one and the way back refused.
    runtime::setFaultHook([renames = 0](runtime::SystemCall call) mutable {
        if (call != runtime::SystemCall::Rename)
            return 0;
        ++renames;
        const bool refused = renames == 1 || renames == 4;
        const bool failed = renames >= 6;
        return refused  ? static_cast<int>(ERROR_INVALID_PARAMETER)
               : failed ? static_cast<int>(ERROR_WRITE_PROTECT)
                        : 0;
    });
    EXPECT_THROW(SaveSeedList(VectorLineList({"new", "newer"})), runtime::IoError);
    runtime::setFaultHook({});
    EXPECT_FALSE(std::filesystem::exists("firsturls.txt"));

    VectorLineList list;
    EXPECT_EQ(LoadSeedList(list), SeedListRepair::KeptCopyRestored);
    EXPECT_EQ(list.lines(), Lines{"old"});
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
    EXPECT_EQ(leftovers(), Lines{});
}

// A reader that shares only reading (as .NET's File.OpenRead) keeps the start from opening
// the list: the start waits for it a while; one that holds on past the wait leaves the list
// unread, and the first save moves it to a dated name rather than write over it.
TEST_F(FailingSaveTest, StartWaitsForAReaderAndNeverSavesOverAListItCouldNotRead)
{
    {
        const HeldFile reader(systemtesting::pathOf(HOLD_FILE).native(), "firsturls.txt", "r",
                              AMoment);
        VectorLineList list;
        LoadSeedList(list);
        EXPECT_EQ(list.lines(), Lines{"old"});
    }
    SeedPair pair;
    {
        const HeldFile reader(systemtesting::pathOf(HOLD_FILE).native(), "firsturls.txt", "r",
                              TheWholeCrawl);
        VectorLineList list;
        try {
            pair.load(list);
            ADD_FAILURE() << "the start read a held list";
        } catch (const runtime::IoError& error) {
            EXPECT_EQ(error.code(), runtime::IoCode::SharingViolation);
        }
    }
    const std::optional<std::string> kept = pair.save(LineStore{"new"});
    ASSERT_TRUE(kept);
    EXPECT_EQ(readFile(*kept), seedRecords({"old"}));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new"}));
    std::filesystem::remove(*kept);
    EXPECT_EQ(leftovers(), Lines{});
}

} // namespace
