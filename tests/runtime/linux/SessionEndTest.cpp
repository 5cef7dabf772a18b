#include "runtime/SessionEnd.h"
#include "runtime/ErrorBox.h"
#include "runtime/Errors.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs the application loop while `signal` arrives; the loop must end by itself, the
// fallback only keeps a broken stop from hanging the run.
TEST(CloseOnStopRequest, StopSignalsCloseTheWindowAndEndTheLoop)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QWidget window;
        runtime::closeOnStopRequest(&window);
        window.show();
        bool fallbackFired = false;
        QTimer::singleShot(0, &window, [signal] { std::raise(signal); });
        QTimer::singleShot(10000, &window, [&fallbackFired] {
            fallbackFired = true;
            QApplication::quit();
        });

        QApplication::exec();

        EXPECT_FALSE(fallbackFired);
        EXPECT_FALSE(window.isVisible());
    }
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
