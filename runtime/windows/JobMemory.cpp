#include "runtime/windows/JobMemory.h"

#include <algorithm>
#include <limits>
#include <windows.h>
// After windows.h, which psapi.h needs.
#include <psapi.h>

namespace runtime {
namespace {

std::uint64_t left(std::uint64_t limit, std::uint64_t used)
{
    return limit - std::min(limit, used);
}

} // namespace

std::optional<JobMemory> currentJobMemory()
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    if (::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                    sizeof(limits), nullptr) == 0)
        return std::nullopt;
    JobMemory job;
    const DWORD flags = limits.BasicLimitInformation.LimitFlags;
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0)
        job.processLimit = limits.ProcessMemoryLimit;
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0)
        job.jobLimit = limits.JobMemoryLimit;
    job.jobPeakBytes = limits.PeakJobMemoryUsed;
    PROCESS_MEMORY_COUNTERS_EX process{};
    process.cb = sizeof(process);
    if (::GetProcessMemoryInfo(::GetCurrentProcess(),
                               reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&process),
                               sizeof(process)) != 0)
        job.processPrivateBytes = process.PrivateUsage;
    return job;
}

std::uint64_t jobMemoryLeft(const JobMemory& job)
{
    std::uint64_t result = std::numeric_limits<std::uint64_t>::max();
    if (job.processLimit)
        result = left(*job.processLimit, job.processPrivateBytes);
    if (job.jobLimit)
        result = std::min(result, left(*job.jobLimit, job.jobPeakBytes));
    return result;
}

} // namespace runtime
