#include "runtime/Memory.h"

#include "runtime/windows/JobMemory.h"

#include <algorithm>
#include <limits>
#include <malloc.h>
#include <optional>
#include <windows.h>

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

} // namespace

std::uint64_t availableMemory()
{
    const std::optional<JobMemory> job = currentJobMemory();
    return std::min(systemAvailableMemory(), job ? jobMemoryLeft(*job) : Unlimited);
}

void releaseFreedMemory()
{
    ::_heapmin();
}

// The Windows heap already gives large blocks their own pages.
void keepLargeBlocksApart() {}

} // namespace runtime
