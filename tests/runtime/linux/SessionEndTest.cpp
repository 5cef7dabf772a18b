#include "runtime/SessionEnd.h"
#include "runtime/Application.h"
#include "runtime/ErrorBox.h"
#include "runtime/Errors.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

// Runs the application loop while `signal` arrives; the loop must end by itself, the
// fallback only keeps a broken stop from hanging the run. The destruction handler runs
// inside the request, while the loop still runs, and not again when the window goes.
TEST(CloseOnStopRequest, StopSignalsRunTheDestructionHandlerCloseTheWindowAndEndTheLoop)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QWidget window;
        bool looping = true;
        int runsInTheLoop = 0;
        int runs = 0;
        runtime::DestructionHandler destruction(&window, [&] {
            ++runs;
            runsInTheLoop += looping ? 1 : 0;
        });
        runtime::closeOnStopRequest(&window);
        window.show();
        bool fallbackFired = false;
        QTimer::singleShot(0, &window, [signal] { std::raise(signal); });
        QTimer::singleShot(10000, &window, [&fallbackFired] {
            fallbackFired = true;
            QApplication::quit();
        });

        QApplication::exec();
        looping = false;
        destruction.run();

        EXPECT_FALSE(fallbackFired);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(runsInTheLoop, 1);
        EXPECT_EQ(runs, 1);
    }
}

// Work aside holds what the handler would save: a stop while it runs ends the wait and
// the work, and leaves the handler to the window's destruction.
TEST(CloseOnStopRequest, StopDuringWorkAsideLeavesTheHandlerToTheDestruction)
{
    QWidget window;
    int runs = 0;
    runtime::DestructionHandler destruction(&window, [&runs] { ++runs; });
    runtime::closeOnStopRequest(&window);
    window.show();
    std::atomic<bool> stopped = false;
    int runsWhileWorking = -1;
    QTimer::singleShot(0, &window, [&] {
        runtime::runAsideAnswering(
            [&stopped] {
                while (!stopped)
                    std::this_thread::yield();
            },
            [] { std::raise(SIGTERM); }, [&stopped] { stopped = true; });
        runsWhileWorking = runs;
    });
    QTimer::singleShot(10000, &window, [&stopped] {
        stopped = true;
        QApplication::quit();
    });

    QApplication::exec();
    EXPECT_EQ(runsWhileWorking, 0);
    destruction.run();
    EXPECT_EQ(runs, 1);
}

// Nobody answers a box once the session ends: a failing destruction handler must not keep
// the program from ending.
TEST(CloseOnStopRequest, AfterAStopErrorsGoToStandardError)
{
    QWidget window;
    runtime::closeOnStopRequest(&window);
    window.show();
    QTimer::singleShot(0, &window, [] { std::raise(SIGTERM); });
    QTimer::singleShot(10000, &window, [] { QApplication::quit(); });
    QApplication::exec();

    testing::internal::CaptureStderr();
    runtime::guard(&window, [] { throw runtime::IoError(runtime::IoCode::FileNotOpen); });
    EXPECT_TRUE(testing::internal::GetCapturedStderr().ends_with(": I/O error 103.\n"));
}

} // namespace
