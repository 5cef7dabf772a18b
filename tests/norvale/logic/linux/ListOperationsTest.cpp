// Imports of what only Linux has: pipes, devices and a process's memory limit.

#include "norvale/logic/ListOperations.h"
#include "norvale/logic/LineList.h"
#include "tests/norvale/logic/ImportListTest.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST_F(ImportListTest, PipeOrDeviceChangesNothing)
{
    ASSERT_EQ(mkfifo("pipe", 0666), 0);
    expectImportChangesNothing({"pipe", "/dev/zero", "/dev/null"});
}

// A list too big for the memory even without repeats: the import fails once, with the
// out-of-memory error the guard shows as "Out of memory.", and the previous list and seed
// files stay. The child process gets a tight address-space limit, which the sanitizers' own
// reservations would exceed.
TEST_F(ImportListTest, RunningOutOfMemoryKeepsThePreviousList)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#else
    {
        std::ofstream big("big.txt", std::ios::binary);
        for (int line = 0; line < 8000000; ++line)
            big << line << '\n';
    }
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    const pid_t child = fork();
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (256u << 20);
        const rlimit memory{limit, limit};
        setrlimit(RLIMIT_AS, &memory);
        VectorLineList list({"old"});
        std::string report;
        try {
            ImportList(list, "big.txt");
        } catch (const std::bad_alloc&) {
            report += "out of memory|";
        }
        report += list.lines() == Lines{"old"} ? "kept" : "changed";
        [[maybe_unused]] const auto written = write(results[1], report.data(), report.size());
        _exit(0);
    }
    close(results[1]);
    std::string report(256, '\0');
    report.resize(static_cast<std::size_t>(
        std::max<ssize_t>(0, read(results[0], report.data(), report.size()))));
    close(results[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(report, "out of memory|kept");
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
#endif
}

} // namespace
