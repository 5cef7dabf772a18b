#pragma once

#include <cstddef>
#include <vector>

namespace runtime {

// Asks the system to back the whole huge pages inside a large block of memory with huge
// pages. A huge page is filled with one page fault instead of 512, and page faults are
// most of what filling a block of many megabytes costs. Only a hint: where the system has
// no huge pages, or the block holds none, nothing changes.
void adviseHugePages(const void* begin, std::size_t bytes);

// The same for the room a vector has reserved.
template <typename Item>
void adviseHugePages(const std::vector<Item>& items)
{
    adviseHugePages(items.data(), items.capacity() * sizeof(Item));
}

} // namespace runtime
