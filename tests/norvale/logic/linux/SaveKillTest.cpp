#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"
#include "tests/norvale/ScratchFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

int fromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

Lines numberedLines(const std::string& prefix, int count)
{
    Lines lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int number = 0; number < count; ++number)
        lines.push_back(prefix + std::to_string(number));
    return lines;
}

// Starts saving `list` in a child process and kills it after `delay`, or lets it finish.
void saveKilledAfter(const LineList& list, Clock::duration delay)
{
    const pid_t child = fork();
    if (child == 0) {
        SaveSeedList(list);
        _exit(0);
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

Clock::duration timeOfOneSave(const LineList& list)
{
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        SaveSeedList(list);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return Clock::now() - start;
}

// A user's dated copy beside the list, which no clean-up may take for a dead save's.
const std::string UsersCopy = "firsturls.txt.2024-01-05.tmp";

// The seed files as plain files, or as links to the crawler's copies in another folder.
class SaveKillTest : public ScratchFolder, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        writeFile(UsersCopy, "the user's");
        if (!linked())
            return;
        std::filesystem::create_directory("crawler");
        std::filesystem::create_symlink("crawler/firsturls.txt", "firsturls.txt");
        std::filesystem::create_symlink("crawler/firstindex.idx", "firstindex.idx");
        writeFile("firsturls.txt", "");
        writeFile("firstindex.idx", "");
    }

    static bool linked() { return GetParam(); }

    // What the folders hold besides the pair, the user's copy and the links.
    static Lines leftovers()
    {
        Lines left = filesBesideThePair();
        std::erase(left, UsersCopy);
        if (linked()) {
            for (const std::string& name : filesBesideThePair("crawler"))
                left.push_back("crawler/" + name);
            for (const char* link : {"firsturls.txt", "firstindex.idx"})
                if (!std::filesystem::is_symlink(link))
                    left.push_back(std::string(link) + " is no longer a link");
        }
        if (readFile(UsersCopy) != "the user's")
            left.push_back(UsersCopy + " is gone");
        return left;
    }
};

// A save killed at any moment: the next start loads the old list or the new one, with the
// index agreeing and nothing left aside. ZEBRIK_KILL_LINES and ZEBRIK_KILL_TRIALS make the
// run as large as wanted.
TEST_P(SaveKillTest, NextStartLoadsTheOldOrTheNewListWithItsIndex)
{
    const int lineCount = fromEnvironment("ZEBRIK_KILL_LINES", 100000);
    const int trials = fromEnvironment("ZEBRIK_KILL_TRIALS", 20);
    const VectorLineList oldList(numberedLines("old.example.org/", lineCount / 2));
    const VectorLineList newList(numberedLines("new.example.org/", lineCount));
    const auto saveTime = timeOfOneSave(newList);
    std::mt19937 random(12345);
    std::uniform_int_distribution<Clock::rep> delays(0, saveTime.count() * 11 / 10);

    int oldLoads = 0;
    int newLoads = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SaveSeedList(oldList);
        saveKilledAfter(newList, Clock::duration(delays(random)));

        VectorLineList loaded;
        LoadSeedList(loaded);
        const bool isOld = loaded.view() == oldList.view();
        const bool isNew = loaded.view() == newList.view();
        oldLoads += isOld ? 1 : 0;
        newLoads += isNew ? 1 : 0;
        ASSERT_TRUE(isOld || isNew) << "trial " << trial;
        ASSERT_EQ(readFile("firstindex.idx"), seedIndex(loaded.count())) << "trial " << trial;
        ASSERT_EQ(leftovers(), Lines{}) << "trial " << trial;
    }
    std::cout << "Killed " << trials << " saves of " << lineCount
              << " lines: the next start loaded " << oldLoads << " times the old list and "
              << newLoads << " times the new one\n";
}

INSTANTIATE_TEST_SUITE_P(Pairs, SaveKillTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& pair) {
                             return pair.param ? "LinkedPair" : "PlainPair";
                         });

} // namespace
