#include "runtime/Memory.h"

#include <algorithm>
#include <limits>
#include <malloc.h>
#include <windows.h>
// After windows.h, which psapi.h needs.
#include <psapi.h>

namespace runtime {
namespace {

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t systemAvailableMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (::GlobalMemoryStatusEx(&status) == 0)
        return Unlimited;
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

std::uint64_t left(std::uint64_t limit, std::uint64_t used)
{
    return limit - std::min(limit, used);
}

// What the job object this process runs in still lets it commit. A job's own use is known
// only as its peak, which is never less than its use now.
std::uint64_t jobMemoryLeft()
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (::QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof(job),
                                    nullptr) == 0)
        return Unlimited;
    const DWORD flags = job.BasicLimitInformation.LimitFlags;
    std::uint64_t result = Unlimited;
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0)
        result = left(job.JobMemoryLimit, job.PeakJobMemoryUsed);
    PROCESS_MEMORY_COUNTERS_EX process{};
    process.cb = sizeof(process);
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0 &&
        ::GetProcessMemoryInfo(::GetCurrentProcess(),
                               reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&process),
                               sizeof(process)) != 0)
        result = std::min(result, left(job.ProcessMemoryLimit, process.PrivateUsage));
    return result;
}

} // namespace

std::uint64_t availableMemory()
{
    return std::min(systemAvailableMemory(), jobMemoryLeft());
}

void releaseFreedMemory()
{
    ::_heapmin();
}

// The Windows heap already gives large blocks their own pages.
void keepLargeBlocksApart() {}

} // namespace runtime
