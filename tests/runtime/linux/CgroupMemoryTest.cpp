#include "runtime/linux/CgroupMemory.h"
#include "runtime/Memory.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

std::string bytes(std::uint64_t mebibytes)
{
    return std::to_string(mebibytes * MiB);
}

// Hierarchies laid out in a folder as the kernel shows them; "ROOT" in mountinfo stands for
// the folder.
TEST(CgroupMemoryLeft, TheNearestLimitAlongTheProcessPath)
{
    const std::string version1 = "35 31 0:32 / ROOT/v1 rw,relatime - cgroup cgroup rw,memory\n";
    const std::string version2 = "40 31 0:33 / ROOT/v2 rw,relatime shared:9 - cgroup2 cgroup2 rw\n";
    const std::string otherHierarchy = "36 31 0:34 / ROOT/cpu rw - cgroup cgroup rw,cpu\n";
    const std::string noLimit = "9223372036854771712";
    const std::map<std::string, std::string> tree = {
        {"v1/memory.limit_in_bytes", noLimit},
        {"v1/memory.usage_in_bytes", bytes(5000)},
        {"v1/a/memory.limit_in_bytes", bytes(1024)},
        {"v1/a/memory.usage_in_bytes", bytes(900)},
        {"v1/a/memory.stat", "cache 1\ntotal_cache " + bytes(600) + "\n"},
        {"v1/a/b/memory.limit_in_bytes", noLimit},
        {"v1/a/b/memory.usage_in_bytes", bytes(10)},
        {"v1/full/memory.limit_in_bytes", bytes(100)},
        {"v1/full/memory.usage_in_bytes", bytes(120)},
        {"v2/user.slice/memory.max", bytes(2048)},
        {"v2/user.slice/memory.current", bytes(1024)},
        {"v2/user.slice/memory.stat", "anon 5\nfile 0\n"},
        {"v2/user.slice/app/memory.max", bytes(512)},
        {"v2/user.slice/app/memory.current", bytes(100)},
        {"v2/user.slice/app/memory.stat", "anon 5\nfile " + bytes(50) + "\n"},
        {"v2/open/memory.max", "max"},
        {"v2/open/memory.current", bytes(100)},
    };
    const struct {
        const char* name;
        std::string mountInfo;
        std::string cgroups;
        std::uint64_t left;
    } rows[] = {
        {"no memory hierarchy mounted", otherHierarchy, "1:cpu:/a\n0::/\n", Unlimited},
        {"version 1, no limit on the way", version1, "4:memory:/\n", Unlimited},
        {"version 1, a parent's limit with its cache free", version1, "4:memory:/a/b\n", 724 * MiB},
        {"version 1, used past the limit", version1, "4:memory:/full\n", 0},
        {"version 2, the nearer of two levels", version2, "0::/user.slice/app\n", 462 * MiB},
        {"version 2, no limit", version2, "0::/open\n", Unlimited},
        {"version 2 mounted at a group of its own",
         "40 31 0:33 /user.slice ROOT/v2/user.slice rw - cgroup2 cgroup2 rw\n",
         "0::/user.slice/app\n", 462 * MiB},
        {"both versions, the smaller", version1 + version2, "4:memory:/a\n0::/user.slice/app\n",
         462 * MiB},
    };
    TestFolder folder;
    const std::string root = folder.root().string();
    for (const auto& [path, text] : tree) {
        std::filesystem::create_directories((folder.root() / path).parent_path());
        writeFile(folder.root() / path, text);
    }
    for (const auto& row : rows) {
        std::string mountInfo = row.mountInfo;
        for (std::size_t at; (at = mountInfo.find("ROOT")) != std::string::npos;)
            mountInfo.replace(at, 4, root);
        EXPECT_EQ(runtime::cgroupMemoryLeft(mountInfo, row.cgroups), row.left) << row.name;
    }
}

// A process moved into a group of its own with a limit, as a container or a desktop's slice
// would place it, finds no more memory than the group lets it take.
TEST(AvailableMemory, StaysWithinTheProcessGroupLimit)
{
    const std::filesystem::path hierarchy = "/sys/fs/cgroup/memory";
    std::string ownGroup;
    {
        std::ifstream cgroups("/proc/self/cgroup");
        for (std::string line; std::getline(cgroups, line);)
            if (line.find(":memory:") != std::string::npos)
                ownGroup = line.substr(line.find(":memory:") + 8);
    }
    const std::filesystem::path group = hierarchy /
                                        std::filesystem::path(ownGroup).relative_path() /
                                        ("zebrik-test-" + std::to_string(getpid()));
    std::error_code error;
    if (ownGroup.empty() || !std::filesystem::create_directory(group, error))
        GTEST_SKIP() << "no memory group this process may make";
    writeFile(group / "memory.limit_in_bytes", bytes(256));
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    const pid_t child = fork();
    if (child == 0) {
        writeFile(group / "cgroup.procs", std::to_string(getpid()));
        const std::uint64_t available = runtime::availableMemory();
        [[maybe_unused]] const auto written = write(results[1], &available, sizeof(available));
        _exit(0);
    }
    close(results[1]);
    std::uint64_t available = Unlimited;
    const auto got = read(results[0], &available, sizeof(available));
    close(results[0]);
    waitpid(child, nullptr, 0);
    std::filesystem::remove(group, error);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof(available)));
    EXPECT_LE(available, 256 * MiB);
    EXPECT_GT(available, 0u);
}

} // namespace
