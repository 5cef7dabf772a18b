#include "runtime/SafeSave.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> namesIn(const TestFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(AsideName, IsUniqueToEachSaveAndNamesItsProcess)
{
    const std::string prefix = "list.txt." + std::to_string(getpid()) + "-";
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
    const std::string target = folder.root().string() + "\\list.txt";
    const std::string ended = "list.txt." + std::to_string(endedProcess()) + "-7.tmp";
    const std::string ours = "list.txt." + std::to_string(getpid()) + "-1.tmp";
    const std::string running = "list.txt." + std::to_string(getppid()) + "-1.tmp";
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

TEST(FolderLock, KeepsAnotherProcessWaiting)
{
    TestFolder folder;
    const std::string file = folder.path("list.txt");
    const runtime::FolderLock lock(file);
    const pid_t child = fork();
    if (child == 0) {
        const int descriptor = ::open(folder.root().c_str(), O_RDONLY | O_DIRECTORY);
        _exit(::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
