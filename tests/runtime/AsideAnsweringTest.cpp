#include "runtime/AsideAnswering.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Fails the run instead of letting a wait that never ends hold it.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fputs("the wait never ended\n", stderr);
                  std::abort();
              }
          })
    {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::jthread thread_;
};

// The work here may run an event loop of its own, which sees the work aside end first.
TEST(RunAsideAnswering, EndsWhenTheWorkAsideEndedDuringALoopHere)
{
    const Watchdog watchdog(std::chrono::seconds(30));
    std::atomic<bool> asideDone = false;
    bool hereDone = false;
    runtime::runAsideAnswering([&] { asideDone = true; },
                               [&] {
                                   while (!asideDone)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   for (int turn = 0; turn < 10; ++turn) {
                                       QCoreApplication::processEvents();
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   }
                                   hereDone = true;
                               },
                               {});
    EXPECT_TRUE(hereDone);
}

} // namespace
