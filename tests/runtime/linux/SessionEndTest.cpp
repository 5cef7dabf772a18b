#include "runtime/SessionEnd.h"
#include "runtime/AsideAnswering.h"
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

// Work aside may hold what the handler saves: a stop while it runs asks it to stop and
// waits until it has, and then runs the handler, still inside the request.
TEST(CloseOnStopRequest, StopDuringWorkAsideEndsTheWorkBeforeTheHandler)
{
    QWidget window;
    std::atomic<bool> stopped = false;
    std::atomic<bool> workEnded = false;
    bool workEndedForTheHandler = false;
    int runs = 0;
    runtime::DestructionHandler destruction(&window, [&] {
        ++runs;
        workEndedForTheHandler = workEnded;
    });
    runtime::closeOnStopRequest(&window);
    window.show();
    int runsWhenTheWaitEnded = 0;
    QTimer::singleShot(0, &window, [&] {
        runtime::runAsideAnswering(
            [&] {
                while (!stopped)
                    std::this_thread::yield();
                workEnded = true;
            },
            [] { std::raise(SIGTERM); }, [&stopped] { stopped = true; });
        runsWhenTheWaitEnded = runs;
    });
    QTimer::singleShot(10000, &window, [&stopped] {
        stopped = true;
        QApplication::quit();
    });

    QApplication::exec();
    destruction.run();
    EXPECT_EQ(runsWhenTheWaitEnded, 1);
    EXPECT_TRUE(workEndedForTheHandler);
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
