#include "runtime/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <windows.h>
// After windows.h, which psapi.h needs.
#include <psapi.h>

namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// This test's process, put in a job that lets it commit 256 MB more than it has, as a
// sandbox or a terminal server may place it, finds no more than that.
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
    ASSERT_NE(::AssignProcessToJobObject(job, ::GetCurrentProcess()), 0);
    const std::uint64_t available = runtime::availableMemory();
    EXPECT_LE(available, 256 * MiB);
    EXPECT_GT(available, 128 * MiB);
    ::CloseHandle(job);
}

} // namespace
