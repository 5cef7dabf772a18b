#pragma once

#include <functional>

namespace runtime {

// The file-system calls of the byte files and of a safe save, which a test can make fail
// one at a time to see what a failure at that point leaves behind.
enum class SystemCall { Open, Write, Sync, Rename, Close };

// Returns the system error number the call fails with, or 0 to let it go through.
using FaultHook = std::function<int(SystemCall call)>;

// An empty hook lets every call go through.
void setFaultHook(FaultHook hook);

// The error number the hook wants `call` to fail with, or 0.
int injectedFault(SystemCall call);

} // namespace runtime
