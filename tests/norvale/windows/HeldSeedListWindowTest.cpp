// What the user meets when a crawler holds the seed list through a whole save: a window that
// goes on answering while the save waits, then the runtime's message for the sharing
// violation, the previous pair whole and the list still in the window, to be saved again
// once the crawler lets go.

#include "norvale/TForm1.h"
#include "norvale/listbox/LineMemo.h"
#include "tests/norvale/ScratchFolder.h"
#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/windows/HeldFile.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

using HeldSeedListWindow = ScratchFolder;

TEST_F(HeldSeedListWindow, SaveWhileTheCrawlerHoldsTheListShowsCode32AndKeepsTheList)
{
    writeFile("firsturls.txt", seedRecords({"old.org"}));
    writeFile("firstindex.idx", seedIndex(1));
    ErrorBoxRecorder recorder;
    TForm1 window;
    window.show();
    QTest::keyClicks(window.Memo1->focusProxy(), QStringLiteral("new.org"));
    QTest::keyClick(window.Memo1->focusProxy(), Qt::Key_Return);
    int ticksWhileSaving = 0;
    {
        const HeldFile crawler(systemtesting::pathOf(HOLD_FILE).native(), "firsturls.txt", "rw",
                               120000);
        // Windows calls a window that answers nothing for five seconds "Not Responding".
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticksWhileSaving] { ++ticksWhileSaving; });
        ticker.start(100);
        QTest::mouseClick(window.Button1, Qt::LeftButton);
    }
    EXPECT_GT(ticksWhileSaving, 10);
    EXPECT_EQ(recorder.texts, Lines{"I/O error 32."});
    EXPECT_EQ(window.Memo1->lines(), (Lines{"new.org", "old.org"}));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old.org"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
    EXPECT_EQ(filesBesideThePair(), Lines{});

    QTest::mouseClick(window.Button1, Qt::LeftButton);
    EXPECT_EQ(recorder.texts, Lines{"I/O error 32."});
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"new.org", "old.org"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
}

} // namespace
