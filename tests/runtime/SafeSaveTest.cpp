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
    const std::string prefix =
        "list.txt." + std::to_string(systemtesting::currentProcessId()) + "-";
    std::set<std::string> names;
    for (int save = 0; save < 3; ++save) {
        const std::string name = runtime::asideName("list.txt");
        EXPECT_TRUE(name.starts_with(prefix) && name.ends_with(".tmp")) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
}

TEST(RemoveAbandonedAsides, RemovesOnlyTheTargetsAsidesOfEndedProcesses)
{
    TestFolder folder;
    const systemtesting::RunningProcess runningProcess;
    const std::string target = folder.root().string() + "\\list.txt";
    const std::string ended =
        "list.txt." + std::to_string(systemtesting::endedProcessId()) + "-7.tmp";
    const std::string ours =
        "list.txt." + std::to_string(systemtesting::currentProcessId()) + "-1.tmp";
    const std::string running = "list.txt." + std::to_string(runningProcess.id()) + "-1.tmp";
    const std::vector<std::string> kept = {
        running,          "list.txt", "list.txt.tmp", "list.txt.12x-1.tmp", "other.txt.1-1.tmp",
        "list.txt.-1.tmp"};
    for (const std::string& name : kept)
        folder.write(name, "x");
    folder.write(ended, "x");
    folder.write(ours, "x");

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
