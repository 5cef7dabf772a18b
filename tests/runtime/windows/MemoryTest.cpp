#include "runtime/Memory.h"
#include "runtime/windows/JobMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <windows.h>
// After windows.h, which psapi.h needs.
#include <psapi.h>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

TEST(JobMemoryLeft, TheNearerOfTheProcessAndJobLimits)
{
    const struct {
        const char* name;
        runtime::JobMemory job;
        std::uint64_t left;
    } rows[] = {
        {"no limit", {{}, {}, 100 * MiB, 900 * MiB}, Unlimited},
        {"the process's limit less its private bytes", {1024 * MiB, {}, 100 * MiB, 0}, 924 * MiB},
        {"the job's limit less its peak", {{}, 1024 * MiB, 100 * MiB, 900 * MiB}, 124 * MiB},
        {"both, the nearer", {1024 * MiB, 2048 * MiB, 100 * MiB, 1900 * MiB}, 148 * MiB},
        {"used past the limit", {100 * MiB, {}, 120 * MiB, 0}, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(runtime::jobMemoryLeft(row.job), row.left) << row.name;
}

// This test's process, put in a job that lets it commit 256 MB more than it has, as a
// sandbox or a terminal server may place it, finds no more than that. Wine takes a job's
// limits without keeping them (it reports none back), so there the decision above is all
// that is shown.
TEST(AvailableMemory, StaysWithinTheJobLimit)
{
    PROCESS_MEMORY_COUNTERS_EX process{};
    process.cb = sizeof(process);
    ASSERT_NE(::GetProcessMemoryInfo(::GetCurrentProcess(),
                                     reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&process),
                                     sizeof(process)),
              0);
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = process.PrivateUsage + 256 * MiB;
    ASSERT_NE(
        ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)),
        0);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION kept{};
    ::QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &kept, sizeof(kept),
                                nullptr);
    if (kept.ProcessMemoryLimit != limits.ProcessMemoryLimit) {
        ::CloseHandle(job);
        GTEST_SKIP() << "this system keeps no memory limit of a job";
    }
    ASSERT_NE(::AssignProcessToJobObject(job, ::GetCurrentProcess()), 0);
    const std::uint64_t available = runtime::availableMemory();
    EXPECT_LE(available, 256 * MiB);
    EXPECT_GT(available, 128 * MiB);
    ::CloseHandle(job);
}

} // namespace
