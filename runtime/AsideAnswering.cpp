#include "runtime/AsideAnswering.h"

#include "runtime/SideBySide.h"

#include <QEventLoop>
#include <QScopeGuard>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace runtime {
namespace {

// Work that runAsideAnswering() waits for, which a stop request may have to see end.
struct WorkAside {
    explicit WorkAside(const std::function<void()>& stopWork) : stop(stopWork) {}

    const std::function<void()>& stop;
    std::mutex mutex;
    std::condition_variable endedCondition;
    bool ended = false;
};

// Innermost last.
std::vector<WorkAside*> worksAside;

} // namespace

void runAsideAnswering(const std::function<void()>& aside, const std::function<void()>& here,
                       const std::function<void()>& stop)
{
    QEventLoop waiting;
    bool ended = false;
    std::exception_ptr asideFailure;
    WorkAside work(stop);
    std::jthread thread;
    try {
        thread = std::jthread([&] {
            try {
                aside();
            } catch (...) {
                asideFailure = std::current_exception();
            }
            {
                const std::lock_guard lock(work.mutex);
                work.ended = true;
            }
            work.endedCondition.notify_all();
            QMetaObject::invokeMethod(
                &waiting,
                [&] {
                    ended = true;
                    waiting.quit();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // Without a thread of its own, both run here and the windows wait.
        runSideBySide(
            aside, here ? here : [] {});
        return;
    }
    worksAside.push_back(&work);
    const auto forget = qScopeGuard([] { worksAside.pop_back(); });
    std::exception_ptr hereFailure;
    try {
        if (here)
            here();
    } catch (...) {
        hereFailure = std::current_exception();
    }
    // The wait ends when `aside` does, or at once when the application is quitting. An
    // event loop that `here` ran may have seen `aside` end already.
    if (!ended)
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended && stop)
        stop();
    thread.join();
    if (asideFailure)
        std::rethrow_exception(asideFailure);
    if (hereFailure)
        std::rethrow_exception(hereFailure);
}

void stopWorkAside()
{
    for (auto work = worksAside.rbegin(); work != worksAside.rend(); ++work) {
        if ((*work)->stop)
            (*work)->stop();
        std::unique_lock lock((*work)->mutex);
        (*work)->endedCondition.wait(lock, [&work] { return (*work)->ended; });
    }
}

} // namespace runtime
