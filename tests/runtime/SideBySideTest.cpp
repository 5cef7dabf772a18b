#include "runtime/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// `aside` is slow and notes that it finished, so a raise before it ended would show.
TEST(RunSideBySide, RaisesOnlyOnceBothHaveEndedAndPrefersTheThreadsFailure)
{
    const struct {
        const char* name;
        bool asideFails;
        bool hereFails;
        const char* raised;
    } rows[] = {
        {"neither fails", false, false, ""},
        {"aside fails", true, false, "aside"},
        {"here fails", false, true, "here"},
        {"both fail", true, true, "aside"},
    };
    for (const auto& row : rows) {
        std::atomic<bool> asideEnded = false;
        std::string raised;
        try {
            runtime::runSideBySide(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    asideEnded = true;
                    if (row.asideFails)
                        throw std::runtime_error("aside");
                },
                [&] {
                    if (row.hereFails)
                        throw std::runtime_error("here");
                });
        } catch (const std::runtime_error& error) {
            raised = error.what();
        }
        EXPECT_TRUE(asideEnded) << row.name;
        EXPECT_EQ(raised, row.raised) << row.name;
    }
}

TEST(RunSideBySide, RunsBothAtOnce)
{
    // Each side waits for the other to have started, which one after the other never sees.
    std::atomic<int> started = 0;
    std::atomic<int> met = 0;
    const auto meet = [&] {
        ++started;
        for (int wait = 0; wait < 10000 && started < 2; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (started == 2)
            ++met;
    };
    runtime::runSideBySide(meet, meet);
    EXPECT_EQ(met, 2);
}

} // namespace
