#pragma once

#include <cstdint>

namespace runtime {

// Bytes this process can still take without swapping or passing a limit set on it: the
// memory the system reports available, or less where its address space, its control group
// (Linux) or its job object (Windows) ends sooner. Work that grows with its input checks
// against it, so that a huge input ends in "Out of memory" instead of driving the machine
// into swap or the process into the kernel's out-of-memory killer.
std::uint64_t availableMemory();

// Gives the memory this process has freed back to the system. Memory freed in many small
// pieces, as a list of lines is, otherwise stays with the process after the list is gone.
void releaseFreedMemory();

// Gives every large block pages of its own, returned to the system when it is freed. The
// allocator otherwise learns from the first large blocks freed to carve later ones out of
// the heap, where they end up among a list's lines and hold freed memory with them.
void keepLargeBlocksApart();

} // namespace runtime
