#pragma once

#include <functional>

namespace runtime {

// Runs `aside` on a thread of its own and `here` on this one, then waits for `aside` while
// the windows repaint and answer the desktop; what the user types waits until the wait
// ends. A request to quit ends the wait early: `stop` then asks `aside` to end, and it has
// ended when this returns. A failure of `aside` is raised first, then one of `here`.
void runAsideAnswering(const std::function<void()>& aside, const std::function<void()>& here,
                       const std::function<void()>& stop);

// Asks the work that runAsideAnswering() waits for to stop, as a request to quit does, and
// waits until it has ended, for a stop request that must have the lines it holds before the
// waits themselves can end (only once control returns to their loops).
void stopWorkAside();

} // namespace runtime
