#pragma once

#include <functional>

namespace runtime {

// Runs `aside` on a thread of its own while `here` runs on the calling thread, and returns
// when both have ended. When no thread can be started, runs `here` and then `aside`. An
// exception from `here` is raised once `aside` has ended; one from `aside` is raised when
// `here` ended without one.
void runSideBySide(const std::function<void()>& aside, const std::function<void()>& here);

} // namespace runtime
