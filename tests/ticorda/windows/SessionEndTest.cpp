// Windows asks each top-level window whether the session may end and then tells it whether
// it ends; these tests send both to the scheduler's own window, on Windows' own platform,
// from inside its running loop, as Windows does.
#include "runtime/SessionEnd.h"
#include "tests/support/RowName.h"
#include "ticorda/TForm1.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct EndCase {
    const char* name;
    WPARAM ending;
    bool keepsRunning;
};

class TicordaSessionEnd : public testing::TestWithParam<EndCase> {};

// A logoff that is called off leaves the scheduler running, its timer with it, so that
// the crawler goes on being started; one that goes ahead closes the window and ends it.
TEST_P(TicordaSessionEnd, KeepsTheScheduleOnlyWhenTheEndIsCalledOff)
{
    const EndCase& row = GetParam();
    TForm1 window;
    runtime::closeOnStopRequest(&window);
    window.show();
    bool loopWentOn = false;
    bool fallbackFired = false;
    QObject fallbackOwner;
    QTimer::singleShot(0, &window, [&window, &loopWentOn, &row] {
        const auto handle = reinterpret_cast<HWND>(window.winId());
        EXPECT_EQ(::SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        ::SendMessageW(handle, WM_ENDSESSION, row.ending, ENDSESSION_LOGOFF);
        EXPECT_EQ(window.isVisible(), row.keepsRunning);
        EXPECT_TRUE(window.LaunchTimer->isActive());
        if (row.keepsRunning) {
            QTimer::singleShot(0, &window, [&loopWentOn] {
                loopWentOn = true;
                QApplication::quit();
            });
        }
    });
    QTimer::singleShot(10000, &fallbackOwner, [&fallbackFired] {
        fallbackFired = true;
        QApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(fallbackFired);
    EXPECT_EQ(loopWentOn, row.keepsRunning);
}

const EndCase ends[] = {
    {"CalledOff", FALSE, true},
    {"GoingAhead", TRUE, false},
};

INSTANTIATE_TEST_SUITE_P(Ends, TicordaSessionEnd, testing::ValuesIn(ends), RowName());

} // namespace
