#include "runtime/SideBySide.h"

#include <exception>
#include <system_error>
#include <thread>

namespace runtime {

void runSideBySide(const std::function<void()>& aside, const std::function<void()>& here)
{
    std::exception_ptr asideFailure;
    const auto runAside = [&aside, &asideFailure] {
        try {
            aside();
        } catch (...) {
            asideFailure = std::current_exception();
        }
    };
    std::jthread thread;
    try {
        thread = std::jthread(runAside);
    } catch (const std::system_error&) {
        // This thread does both, one after the other.
    }
    std::exception_ptr hereFailure;
    try {
        here();
    } catch (...) {
        hereFailure = std::current_exception();
    }
    if (thread.joinable())
        thread.join();
    else
        runAside();
    if (asideFailure)
        std::rethrow_exception(asideFailure);
    if (hereFailure)
        std::rethrow_exception(hereFailure);
}

void runInTwoHalves(std::size_t count, std::size_t smallestSplit,
                    const std::function<void(std::size_t, std::size_t)>& work)
{
    if (count < smallestSplit) {
        work(0, count);
        return;
    }
    runSideBySide([&] { work(count / 2, count); }, [&] { work(0, count / 2); });
}

} // namespace runtime
