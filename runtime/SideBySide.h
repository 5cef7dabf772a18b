#pragma once

#include <cstddef>
#include <functional>

namespace runtime {

// Runs `aside` on a thread of its own while `here` runs on the calling thread, and returns
// when both have ended. When no thread can be started, runs `here` and then `aside`. When
// either fails, its exception is raised once both have ended; when both fail, the one from
// `aside`.
void runSideBySide(const std::function<void()>& aside, const std::function<void()>& here);

// Runs work(first, last) over the places 0 to count: at once when there are fewer than
// `smallestSplit`, otherwise as two halves side by side, the second half aside.
void runInTwoHalves(std::size_t count, std::size_t smallestSplit,
                    const std::function<void(std::size_t, std::size_t)>& work);

} // namespace runtime
