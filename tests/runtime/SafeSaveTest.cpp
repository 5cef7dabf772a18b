#include "runtime/SafeSave.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> namesIn(const TestFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        names.push_back(systemtesting::nameOf(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AsideName, IsUniqueToEachSaveAndNamesItsProcess)
{
    const int self = systemtesting::currentProcessId();
    std::set<std::string> names;
    for (int save = 0; save < 3; ++save)
        names.insert(runtime::asideName("list.txt"));
    std::set<std::string> expected;
    for (const std::string& name : names)
        for (int count = 1; count < 100; ++count)
            if (name == asideOf("list.txt", self, count))
                expected.insert(name);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names, expected);
}

// Only the exact form of an aside name counts: a user's dated copy or a name that merely
// looks like one stays.
TEST(RemoveAbandonedAsides, RemovesOnlyTheTargetsAsidesOfEndedProcesses)
{
    TestFolder folder;
    const systemtesting::RunningProcess runningProcess;
    const std::string target = folder.root().string() + "\\list.txt";
    const int ended = systemtesting::endedProcessId();
    const std::string endedText = std::to_string(ended);
    const std::vector<std::string> removed = {
        asideOf("list.txt", ended, 7), asideOf("list.txt", systemtesting::currentProcessId())};
    const std::vector<std::string> kept = {asideOf("list.txt", runningProcess.id()),
                                           asideOf("other.txt", ended),
                                           "list.txt",
                                           "list.txt.tmp",
                                           "list.txt.2024-01-05.tmp",
                                           "list.txt." + endedText + "-1.tmp",
                                           "list.txt.zebrik-save-" + endedText + ".tmp",
                                           "list.txt.zebrik-save-" + endedText + "-.tmp",
                                           "list.txt.zebrik-save-" + endedText + "-01.tmp",
                                           "list.txt.zebrik-save-" + endedText + "-1-2.tmp",
                                           "list.txt.zebrik-save-+" + endedText + "-1.tmp",
                                           "list.txt.zebrik-save-" + endedText + "x-1.tmp",
                                           "list.txt.zebrik-save--1-1.tmp",
                                           "list.txt.zebrik-save-.tmp",
                                           "list.txt.zebrik-save-" + endedText + "-1.tmp.bak"};
    for (const std::string& name : kept)
        folder.write(name, "x");
    for (const std::string& name : removed)
        folder.write(name, "x");

    runtime::removeAbandonedAsides(target);

    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

// A second lock on the same folder, through another file in it, waits until the first is gone.
TEST(FolderLock, KeepsAnotherThreadWaitingUntilReleased)
{
    TestFolder folder;
    std::optional<runtime::FolderLock> lock(std::in_place, folder.path("list.txt"));
    std::atomic<bool> secondHeld = false;
    std::thread second([&] {
        const runtime::FolderLock secondLock(folder.root().string() + "/firstindex.idx");
        secondHeld = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(secondHeld);
    lock.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
}

} // namespace
