#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/Errors.h"
#include "tests/norvale/ScratchFolder.h"
#include "tests/support/RowName.h"
#include "tests/support/SystemTesting.h"

#ifdef _WIN32
#include "tests/support/windows/HeldFile.h"
#endif

#include <filesystem>
#include <iostream>
#include <optional>

namespace {

using Lines = std::vector<std::string>;

// What the folder holds when the save starts.
struct Scenario {
    const char* name;
    bool oldPair;
    // The seed files are links to the crawler's copies in a folder of their own.
    bool linked;
    // A program holds the list open, sharing it for reading and deletion, as a crawler does.
    bool held;
};

const Lines OldLines = {"old.example.org/0", "old.example.org/1", "old.example.org/2"};
constexpr int NewLineCount = 5;
constexpr int KilledStatus = 9;
// A user's dated copy beside the list, which no clean-up may take for a dead save's.
const std::string UsersCopy = "firsturls.txt.2024-01-05.tmp";

Lines newLines()
{
    Lines lines;
    for (int number = 0; number < NewLineCount; ++number)
        lines.push_back("new.example.org/" + std::to_string(number));
    return lines;
}

// A save dies at each of its file-system calls in turn, and the program starts again on what
// it left: each start finds the old list or the new one whole, with an agreeing index, says
// that it put a copy back only when it did, and never loses the only copy of a list.
class KilledSaveTest : public ScratchFolder, public ::testing::WithParamInterface<Scenario> {
protected:
    static const Scenario& scenario() { return GetParam(); }

    void prepare()
    {
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path());
        writeFile(UsersCopy, "the user's");
        if (scenario().linked) {
            std::filesystem::create_directory("crawler");
            std::filesystem::create_symlink("crawler/firsturls.txt", "firsturls.txt");
            std::filesystem::create_symlink("crawler/firstindex.idx", "firstindex.idx");
        }
        if (scenario().oldPair) {
            writeFile("firsturls.txt", seedRecords(OldLines));
            writeFile("firstindex.idx", seedIndex(static_cast<int>(OldLines.size())));
        }
    }

    // Runs the save that dies at `call` and returns its status.
    static int saveKilledAt(int call)
    {
#ifdef _WIN32
        std::optional<HeldFile> holder;
        if (scenario().held)
            holder.emplace(systemtesting::pathOf(HOLD_FILE).native(), "firsturls.txt", "rd", 60000);
#endif
        return systemtesting::runProgram(SEED_SAVE_KILLED,
                                         {std::to_string(call), std::to_string(NewLineCount)});
    }

    // What the folders hold besides the pair, the user's copy and the links.
    static Lines leftovers()
    {
        Lines left = filesBesideThePair();
        std::erase(left, UsersCopy);
        if (scenario().linked) {
            for (const std::string& name : filesBesideThePair("crawler"))
                left.push_back("crawler/" + name);
            std::erase(left, "firsturls.txt");
        }
        if (readFile(UsersCopy) != "the user's")
            left.push_back(UsersCopy + " is gone");
        return left;
    }

    // The start after the save died: the list it loads, whole, with its index agreeing and
    // nothing left aside; no list before any save was whole.
    static Lines expectWholeListAtStart()
    {
        const bool listMissing = !std::filesystem::exists("firsturls.txt");
        VectorLineList loaded;
        std::optional<SeedListRepair> repair;
        try {
            repair = LoadSeedList(loaded);
        } catch (const runtime::IoError& error) {
            EXPECT_FALSE(scenario().oldPair) << error.what();
            EXPECT_EQ(error.code(), runtime::IoCode::FileNotFound);
            return {};
        }
        Lines lines = loaded.lines();
        EXPECT_TRUE(lines == (scenario().oldPair ? OldLines : Lines{}) || lines == newLines());
        EXPECT_EQ(repair == SeedListRepair::KeptCopyRestored, listMissing);
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(loaded.count()));
        EXPECT_EQ(leftovers(), Lines{});
        return lines;
    }
};

TEST_P(KilledSaveTest, EachStartFindsTheOldOrTheNewListWhole)
{
    int states = 0;
    for (int call = 1;; ++call) {
        SCOPED_TRACE(testing::Message() << "killed at call " << call);
        prepare();
        const int status = saveKilledAt(call);
        ASSERT_TRUE(status == KilledStatus || status == 0) << status;
        const Lines started = expectWholeListAtStart();
        if (status == 0) {
            EXPECT_EQ(started, newLines());
            break;
        }
        ++states;
    }
    EXPECT_GT(states, 0);
    std::cout << scenario().name << ": the save died at each of its " << states
              << " file-system calls in turn, and the program started again on each state\n";
}

std::vector<Scenario> scenarios()
{
    std::vector<Scenario> rows = {{"FirstSave", false, false, false},
                                  {"SaveOverAPair", true, false, false}};
#ifdef _WIN32
    rows.push_back({"SaveWhileTheCrawlerReads", true, false, true});
#else
    rows.push_back({"LinkedPair", true, true, false});
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSaveTest, ::testing::ValuesIn(scenarios()), RowName());

} // namespace
