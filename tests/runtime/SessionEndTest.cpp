#include "runtime/SessionEnd.h"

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

} // namespace
