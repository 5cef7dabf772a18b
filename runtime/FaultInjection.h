#pragma once

#include <functional>
#include <string>

namespace runtime {

// The file-system calls of the byte files and of a safe save, and the start of a program,
// which a test can make fail one at a time to see what a failure at that point leaves
// behind; and, on Windows, the hold on the end of the session while the program saves,
// and its release, which a test sees in their order among the save's calls.
enum class SystemCall {
    Open,
    Read,
    Write,
    Sync,
    Rename,
    Close,
    StartProgram,
    BlockShutdown,
    AllowShutdown
};

// Returns the system's error number the call fails with (errno on Linux, GetLastError's
// code on Windows), or 0 to let it go through.
using FaultHook = std::function<int(SystemCall call)>;

// An empty hook lets every call go through.
void setFaultHook(FaultHook hook);

// The error number the hook wants `call` to fail with, or 0.
int injectedFault(SystemCall call);

// Raises what the hook wants `call` on `systemName` to fail with, as the system's own
// failure would be raised.
void raiseInjectedFault(SystemCall call, const std::string& systemName);

} // namespace runtime
