#include "norvale/LineList.h"
#include "norvale/SeedFiles.h"
#include "tests/norvale/ScratchFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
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

using SaveKillTest = ScratchFolder;

// A save killed at any moment: the next start loads the old list or the new one, with the
// index agreeing and nothing left aside. ZEBRIK_KILL_LINES and ZEBRIK_KILL_TRIALS make the
// run as large as wanted.
TEST_F(SaveKillTest, NextStartLoadsTheOldOrTheNewListWithItsIndex)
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
        ASSERT_EQ(filesBesideThePair(), Lines{}) << "trial " << trial;
    }
    std::cout << "Killed " << trials << " saves of " << lineCount
              << " lines: the next start loaded " << oldLoads << " times the old list and "
              << newLoads << " times the new one\n";
}

} // namespace
