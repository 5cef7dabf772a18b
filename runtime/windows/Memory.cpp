#include "runtime/Memory.h"

#include <algorithm>
#include <limits>
#include <malloc.h>
#include <windows.h>

namespace runtime {

std::uint64_t availableMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (::GlobalMemoryStatusEx(&status) == 0)
        return std::numeric_limits<std::uint64_t>::max();
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

void releaseFreedMemory()
{
    ::_heapmin();
}

// The Windows heap already gives large blocks their own pages.
void keepLargeBlocksApart() {}

} // namespace runtime
