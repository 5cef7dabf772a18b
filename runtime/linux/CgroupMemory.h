#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

// The memory the control groups along this process's own path still let it take: at each
// level up to the hierarchy's root, the limit less what is used, the page cache counted as
// free since the kernel reclaims it before it kills. Both versions of the groups are read,
// as mountInfo (/proc/self/mountinfo) shows them mounted and cgroups (/proc/self/cgroup)
// places the process; the largest number where no level sets a limit.
std::uint64_t cgroupMemoryLeft(std::string_view mountInfo, std::string_view cgroups);

} // namespace runtime
