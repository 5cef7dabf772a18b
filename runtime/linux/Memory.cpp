#include "runtime/Memory.h"

#include "runtime/linux/CgroupMemory.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace runtime {
namespace {

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

std::uint64_t systemAvailableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    return Unlimited;
}

std::uint64_t addressSpaceLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return Unlimited;
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        return Unlimited;
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

std::string fileText(const char* name)
{
    std::ifstream in(name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t controlGroupsLeft()
{
    return cgroupMemoryLeft(fileText("/proc/self/mountinfo"), fileText("/proc/self/cgroup"));
}

} // namespace

std::uint64_t availableMemory()
{
    return std::min({systemAvailableMemory(), addressSpaceLeft(), controlGroupsLeft()});
}

void releaseFreedMemory()
{
    ::malloc_trim(0);
}

void keepLargeBlocksApart()
{
    constexpr int LargeBlock = 1 << 20;
    ::mallopt(M_MMAP_THRESHOLD, LargeBlock);
}

} // namespace runtime
