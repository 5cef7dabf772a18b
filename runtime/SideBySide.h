#pragma once

#include <functional>

namespace runtime {

// Runs `aside` on a thread of its own while `here` runs on the calling thread, and returns
// when both have ended. When no thread can be started, runs `here` and then `aside`. When
// either fails, its exception is raised once both have ended; when both fail, the one from
// `aside`.
void runSideBySide(const std::function<void()>& aside, const std::function<void()>& here);

} // namespace runtime
