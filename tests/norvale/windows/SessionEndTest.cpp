// Windows asks each top-level window whether the session may end and then tells it whether
// it ends. These tests send both messages to Norvale's own window, on Windows' own platform,
// from inside its running loop, as Windows does.
#include "runtime/SessionEnd.h"
#include "norvale/TForm1.h"
#include "norvale/listbox/LineMemo.h"
#include "norvale/logic/LineList.h"
#include "runtime/FaultInjection.h"
#include "tests/norvale/ScratchFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <windows.h>

namespace {

using Lines = std::vector<std::string>;

class SessionEndTest : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        writeFile("firsturls.txt", seedRecords({"b.org", "a.org", "a.org"}));
        writeFile("firstindex.idx", seedIndex(3));
    }

    static LRESULT askToEnd(HWND window)
    {
        return ::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    }
    static void tellTheEnd(HWND window, bool ending)
    {
        ::SendMessageW(window, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF);
    }

    // Runs the window's loop as the program does and calls `inside` from it with the
    // window's handle; true when the loop ended without the fallback, which only keeps a
    // loop that nothing ends from hanging the run.
    static bool runInTheLoop(TForm1& window, const std::function<void(HWND)>& inside)
    {
        runtime::closeOnStopRequest(&window);
        window.show();
        bool fallbackFired = false;
        QObject fallbackOwner;
        QTimer::singleShot(0, &window,
                           [&window, &inside] { inside(reinterpret_cast<HWND>(window.winId())); });
        QTimer::singleShot(10000, &fallbackOwner, [&fallbackFired] {
            fallbackFired = true;
            QApplication::quit();
        });
        QApplication::exec();
        return !fallbackFired;
    }

    void expectThePairUnchanged() const
    {
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org", "a.org"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(3));
    }
};

// The list is saved, made unique, by the time the end message returns, with the end held
// up meanwhile; the program then ends, and the window's destruction saves nothing more.
// Wine refuses the hold (its ShutdownBlockReasonCreate fails with 120), so the fault hook
// shows where it is taken and released among the save's calls.
TEST_F(SessionEndTest, EndSavesTheListBeforeTheEndMessageReturns)
{
    // Wine refuses the one-step replace, so a save renames more often there than on Windows.
    long renamesOfOneSave = 0;
    runtime::setFaultHook([&renamesOfOneSave](runtime::SystemCall call) {
        renamesOfOneSave += call == runtime::SystemCall::Rename ? 1 : 0;
        return 0;
    });
    SaveSeedList(VectorLineList({"b.org", "a.org", "a.org"}));
    runtime::setFaultHook({});
    std::vector<runtime::SystemCall> calls;
    bool endedByItself = false;
    {
        TForm1 window;
        endedByItself = runInTheLoop(window, [&](HWND handle) {
            runtime::setFaultHook([&calls](runtime::SystemCall call) {
                calls.push_back(call);
                return 0;
            });
            EXPECT_EQ(askToEnd(handle), TRUE);
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(calls.empty());
            expectThePairUnchanged();

            tellTheEnd(handle, true);
            EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org"}));
            EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
            EXPECT_EQ(filesBesideThePair(), Lines{});
            EXPECT_FALSE(window.isVisible());
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front(), runtime::SystemCall::BlockShutdown);
            EXPECT_EQ(calls.back(), runtime::SystemCall::AllowShutdown);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), runtime::SystemCall::Rename),
                      renamesOfOneSave);
            std::filesystem::remove("firsturls.txt");
            std::filesystem::remove("firstindex.idx");
        });
    }
    EXPECT_TRUE(endedByItself);
    EXPECT_FALSE(std::filesystem::exists("firsturls.txt"));
    EXPECT_FALSE(std::filesystem::exists("firstindex.idx"));
}

// An import under way holds the list aside: the end stops it and saves the list from
// before it, whole, by the time the end message returns. Reading the file takes far longer
// than the message takes to come from the import's own wait.
TEST_F(SessionEndTest, EndDuringAnImportSavesTheListFromBefore)
{
    {
        std::ofstream big("big.txt", std::ios::binary);
        for (int line = 0; line < 1000000; ++line)
            big << "www.example" << line << ".org/\r\n";
    }
    TForm1 window;
    const bool endedByItself = runInTheLoop(window, [&window](HWND handle) {
        QTimer::singleShot(0, &window, [handle] {
            EXPECT_EQ(askToEnd(handle), TRUE);
            tellTheEnd(handle, true);
            EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org"}));
            EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
        });
        window.Edit1->setText(QStringLiteral("big.txt"));
        window.Button3->click();
        EXPECT_EQ(window.Memo1->count(), 2);
    });
    EXPECT_TRUE(endedByItself);
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org"}));
    EXPECT_EQ(filesBesideThePair(), Lines{"big.txt"});
}

// A logoff that is called off leaves Norvale as it was: the window open, the loop running,
// nothing saved. Saving still works, and so does a later end.
TEST_F(SessionEndTest, CancelledEndLeavesNorvaleRunning)
{
    TForm1 window;
    bool loopWentOn = false;
    const bool endedByItself = runInTheLoop(window, [&](HWND handle) {
        EXPECT_EQ(askToEnd(handle), TRUE);
        tellTheEnd(handle, false);
        EXPECT_TRUE(window.isVisible());
        expectThePairUnchanged();

        QTimer::singleShot(0, &window, [&window, &loopWentOn, handle] {
            loopWentOn = true;
            window.Memo1->add("c.org");
            window.Button1->click();
            EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org", "a.org", "c.org"}));
            EXPECT_EQ(askToEnd(handle), TRUE);
            tellTheEnd(handle, true);
            EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org", "c.org"}));
            EXPECT_EQ(readFile("firstindex.idx"), seedIndex(3));
        });
    });
    EXPECT_TRUE(loopWentOn);
    EXPECT_TRUE(endedByItself);
}

} // namespace
