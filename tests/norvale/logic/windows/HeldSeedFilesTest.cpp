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

// How ReplaceFileW can fail, as Windows documents it, which neither wine nor a holder
// brings about: the failure is made at the call, with what Windows leaves behind.

// ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file is gone from its name, the new one is
// still beside it. The save moves it in.
TEST_F(FailingSaveTest, ReplaceThatMovedOnlyTheOldFileIsFinished)
{
    for (const int nth : {1, 2}) {
        SCOPED_TRACE(nth == 1 ? "index" : "list");
        writeOldPair();
        const char* file = nth == 1 ? "firstindex.idx" : "firsturls.txt";
        runtime::setFaultHook([nth, file, seen = 0](runtime::SystemCall call) mutable {
            if (call != runtime::SystemCall::Rename || ++seen != nth)
                return 0;
            std::filesystem::rename(file, "old file moved by the replace");
            return static_cast<int>(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
        });
        SaveSeedList(VectorLineList({"new", "newer"}));
        runtime::setFaultHook({});
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new", "newer"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
        std::filesystem::remove("old file moved by the replace");
        EXPECT_EQ(leftovers(), Lines{});
    }
}

// ERROR_UNABLE_TO_REMOVE_REPLACED and ERROR_UNABLE_TO_MOVE_REPLACEMENT with a backup name:
// both files keep their names, most often while another program has one of them. The save
// waits as for a holder, then reports that it was refused.
TEST_F(FailingSaveTest, ReplaceThatMovedNeitherFileIsWaitedForThenAccessDenied)
{
    for (const int failure : {ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT}) {
        SCOPED_TRACE(failure);
        writeOldPair();
        int replaces = 0;
        runtime::setFaultHook([&replaces, failure](runtime::SystemCall call) {
            replaces += call == runtime::SystemCall::Rename ? 1 : 0;
            return call == runtime::SystemCall::Rename ? failure : 0;
        });
        expectSaveFails(runtime::IoCode::AccessDenied);
        EXPECT_GT(replaces, 1);
    }
}

} // namespace
