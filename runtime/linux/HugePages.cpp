#include "runtime/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace runtime {

namespace {

constexpr std::uintptr_t HugePageSize = std::uintptr_t{2} << 20;

} // namespace

void adviseHugePages(const void* begin, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + HugePageSize - 1) & ~(HugePageSize - 1);
    const std::uintptr_t end = (start + bytes) & ~(HugePageSize - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace runtime
