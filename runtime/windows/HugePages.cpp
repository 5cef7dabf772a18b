#include "runtime/HugePages.h"

namespace runtime {

// Windows gives large pages only to a process holding the lock-pages privilege, which a
// desktop user's does not; the blocks keep ordinary pages.
void adviseHugePages(const void* /*begin*/, std::size_t /*bytes*/) {}

} // namespace runtime
