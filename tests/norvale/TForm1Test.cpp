#include "norvale/TForm1.h"
#include "norvale/listbox/LineMemo.h"
#include "runtime/AnsiText.h"
#include "runtime/ErrorBox.h"
#include "tests/norvale/ScratchFolder.h"
#include "tests/norvale/listbox/LineMemoTesting.h"
#include "tests/support/ErrorBoxRecorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SeedListWindow : public ScratchFolder {
protected:
    void TearDown() override
    {
        form.reset();
        ScratchFolder::TearDown();
    }

    TForm1& open()
    {
        form = std::make_unique<TForm1>();
        form->show();
        return *form;
    }

    void closeWindow()
    {
        form->close();
        form.reset();
    }

    std::string label() const { return runtime::fromQString(form->Label1->text()); }

    // Lets the event loop run until the counter shows `text`; a generous bound keeps a
    // stalled timer from hanging the run.
    bool waitForLabel(const std::string& text)
    {
        QElapsedTimer clock;
        clock.start();
        while (label() != text && clock.elapsed() < 10000)
            QTest::qWait(20);
        return label() == text;
    }

    void typeLines(const std::vector<const char*>& lines)
    {
        for (const char* line : lines) {
            QTest::keyClicks(form->Memo1->focusProxy(), QString::fromLatin1(line));
            QTest::keyClick(form->Memo1->focusProxy(), Qt::Key_Return);
        }
    }

    // What a click on `button` does to a running application loop.
    struct LoopRun {
        bool fallbackFired = false;
        bool visibleAtFallback = false;
    };

    // Clicks `button` from inside QApplication::exec(). A loop the click does not end is
    // ended by a fallback; that fallback is tied to a local object, so it cannot fire in a
    // later test.
    LoopRun clickInsideTheLoop(QPushButton* button)
    {
        LoopRun run;
        QObject fallbackOwner;
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        QTimer::singleShot(3000, &fallbackOwner, [this, &run] {
            run.fallbackFired = true;
            run.visibleAtFallback = form->isVisible();
            // Not quit(), which first closes the window, and so saves once more.
            QCoreApplication::exit();
        });
        QApplication::exec();
        return run;
    }

    std::unique_ptr<TForm1> form;
    ErrorBoxRecorder recorder;
    std::vector<std::string>& boxes = recorder.texts;
};

TEST_F(SeedListWindow, ShowsItsControlsInPlace)
{
    TForm1& window = open();
    EXPECT_EQ(runtime::fromQString(window.windowTitle()),
              "~\xB0\xB0\xB0~ Quintrel - Gestore di lista ~\xB0\xB0\xB0~");
    EXPECT_EQ(window.size(), QSize(341, 333));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());

    const struct {
        QWidget* control;
        QRect place;
        const char* text;
    } rows[] = {
        {window.Panel3, {0, 0, 341, 41}, nullptr},
        {window.Panel2, {0, 41, 341, 67}, nullptr},
        {window.Panel1, {0, 108, 341, 225}, nullptr},
        {window.Button3, {8, 59, 121, 17}, "Importa Lista Da File .txt"},
        {window.Edit1, {136, 59, 193, 21}, nullptr},
        {window.Button1, {8, 83, 105, 17}, "Salva Lista Indirizzi"},
        {window.Button2, {120, 83, 81, 17}, "Ordina Indirizzi"},
        {window.Button4, {208, 83, 81, 17}, "Indirizzi UNICI"},
        {window.Button5, {296, 83, 33, 17}, "Esci"},
    };
    for (const auto& row : rows) {
        const QRect place(row.control->mapTo(&window, QPoint(0, 0)), row.control->size());
        EXPECT_EQ(place, row.place) << row.control->objectName().toStdString() << row.text;
        if (const auto* button = qobject_cast<QPushButton*>(row.control)) {
            EXPECT_EQ(runtime::fromQString(button->text()), row.text);
            EXPECT_FALSE(button->isDefault() || button->autoDefault());
        }
    }
    EXPECT_EQ(window.Label1->mapTo(&window, QPoint(0, 0)), QPoint(8, 42));
    EXPECT_TRUE(window.Panel3->geometry().contains(
        window.Image1->geometry().translated(window.Panel3->pos())));
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    EXPECT_EQ(window.Image1->pixmap().size(), QSize(206, 48));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(window.Edit1->text().isEmpty());
    EXPECT_EQ(window.Timer1->interval(), 100);
}

TEST_F(SeedListWindow, TabVisitsTheControlsInOrderFromTheMemo)
{
    TForm1& window = open();
    QApplication::setActiveWindow(&window);
    const QWidget* editor = window.Memo1->focusProxy();
    EXPECT_EQ(QApplication::focusWidget(), editor);
    const QWidget* order[] = {window.Button3, window.Edit1,   window.Button1, window.Button2,
                              window.Button4, window.Button5, editor};
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_EQ(window.Memo1->count(), 0);
}

TEST_F(SeedListWindow, StartWithoutSeedFileShowsFileNotFoundAndCountsZero)
{
    TForm1& window = open();
    EXPECT_EQ(boxes, Lines{"File not found."});
    EXPECT_EQ(window.Memo1->count(), 0);
    EXPECT_TRUE(waitForLabel("Gli indirizzi caricati sono : 0"));

    QTest::mouseClick(window.Button5, Qt::LeftButton);
    EXPECT_EQ(readFile("firsturls.txt"), "");
    EXPECT_EQ(readFile("firstindex.idx"), "");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SeedListWindow, StartLoadsTheSeedFileAndShowsTheCount)
{
    writeFile("firsturls.txt", seedRecords({"b.org", "a.org", std::string(254, 'x')}));
    TForm1& window = open();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window.Memo1->lines(), (Lines{"b.org", "a.org", std::string(254, 'x'), ""}));
    EXPECT_EQ(label(), "Gli indirizzi caricati sono : 4");
}

TEST_F(SeedListWindow, ImportShowsTheCountOfDistinctCutLinesAndSaves)
{
    writeFile("firsturls.txt", seedRecords({"old.org"}));
    writeFile("list.txt", "http://a.org/x\r\nhttp://b.org/y\r\n www.c.org/ \r\nwww.c.org/\r\n"
                          "www.b.org\r\nwww.a.org\r\n");
    TForm1& window = open();
    QTest::keyClicks(window.Edit1, QStringLiteral("list.txt"));
    QTest::mouseClick(window.Button3, Qt::LeftButton);

    const Lines expected = {"http...", "www.a.org", "www.b.org", "www.c.org/"};
    EXPECT_EQ(window.Memo1->lines(), expected);
    EXPECT_TRUE(waitForLabel("Gli indirizzi caricati sono : 4"));
    EXPECT_EQ(readFile("firsturls.txt"),
              seedRecords({"http...", "www.a.org", "www.b.org", "www.c.org/"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(4));
    EXPECT_TRUE(boxes.empty());
}

// While the file is read, the window's events go on, and the count shows the lines read
// so far: a number between the list's and the file's.
TEST_F(SeedListWindow, ImportKeepsTheWindowAnsweringAndCountsTheLinesRead)
{
    {
        std::ofstream big("big.txt", std::ios::binary);
        for (int line = 0; line < 1000000; ++line)
            big << "www.example" << line << ".org/\r\n";
    }
    writeFile("firsturls.txt", "");
    TForm1& window = open();
    window.Edit1->setText(QStringLiteral("big.txt"));
    std::vector<long long> countsWhileReading;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        window.Timer1Timer();
        countsWhileReading.push_back(
            window.Label1->text().section(QLatin1Char(':'), 1).trimmed().toLongLong());
    });
    watch.start(1);
    window.Button3Click();
    watch.stop();
    ASSERT_FALSE(countsWhileReading.empty());
    EXPECT_TRUE(std::any_of(countsWhileReading.begin(), countsWhileReading.end(),
                            [](long long count) { return count > 0 && count < 1000000; }));
    EXPECT_EQ(window.Memo1->count(), 1000000);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

TEST_F(SeedListWindow, TypingRightAfterAnImportEditsTheImportedList)
{
    writeFile("list.txt", "www.b.org\r\nwww.a.org\r\n");
    TForm1& window = open();
    window.Edit1->setText(QStringLiteral("list.txt"));
    window.Button3Click();
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"www.a.org", "www.b.org"}));
    QTest::keyClicks(window.Memo1->focusProxy(), QStringLiteral("z.org"));
    QTest::keyClick(window.Memo1->focusProxy(), Qt::Key_Return);
    EXPECT_EQ(window.Memo1->lines(), (Lines{"z.org", "www.a.org", "www.b.org"}));
    EXPECT_TRUE(waitForLabel("Gli indirizzi caricati sono : 3"));
    window.Button1Click();
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"z.org", "www.a.org", "www.b.org"}));
}

// The save runs beside the editor's refill: its failure still reaches the box, once, and
// the imported list is shown all the same.
TEST_F(SeedListWindow, ImportWhoseSaveFailsShowsTheListAndTheError)
{
    const std::string records = seedRecords({"old.org"});
    writeFile("firsturls.txt", records);
    makeReadOnly("firsturls.txt");
    writeFile("list.txt", "www.b.org\r\nwww.a.org\r\n");
    TForm1& window = open();
    boxes.clear();
    window.Edit1->setText(QStringLiteral("list.txt"));
    QTest::mouseClick(window.Button3, Qt::LeftButton);

    EXPECT_EQ(boxes, Lines{"File access denied."});
    EXPECT_TRUE(window.Memo1->documentShown());
    EXPECT_EQ(LineMemoTesting::editor(*window.Memo1).text(),
              QStringLiteral("www.a.org\r\nwww.b.org\r\n"));
    EXPECT_EQ(readFile("firsturls.txt"), records);
}

TEST_F(SeedListWindow, ImportOfANameThatCannotBeOpenedDoesNothing)
{
    writeFile("firsturls.txt", seedRecords({"old.org"}));
    writeFile("locked.txt", "new.org\r\n");
    makeReadOnly("locked.txt");
    TForm1& window = open();
    for (const char* name : {"", "missing.txt", "locked.txt"}) {
        window.Edit1->setText(QString::fromLatin1(name));
        QTest::mouseClick(window.Button3, Qt::LeftButton);
        EXPECT_EQ(window.Memo1->lines(), Lines{"old.org"}) << name;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old.org"}));
}

// The typed name is the system's file name: "lista-è.txt" must not reach the file whose
// name holds the code-page byte of "è".
TEST_F(SeedListWindow, ImportTakesATypedAccentedOrNonLatinNameAsTheSystemsOwn)
{
    writeFile("firsturls.txt", "");
    // Where names are UTF-16 (Windows) the code-page name is the same file, rewritten next.
    writeFile("lista-\xE8.txt", "byte.it\r\n");
    writeFile(systemtesting::pathOf("lista-è.txt"), "accento.it\r\n");
    writeFile(systemtesting::pathOf("elenco-città.txt"), "città.it\r\n");
    writeFile(systemtesting::pathOf("список.txt"), "кириллица.рф\r\n");
    TForm1& window = open();
    const std::pair<const char*, Lines> cases[] = {
        {"elenco-città.txt", {"città.it"}},
        {"lista-è.txt", {"accento.it"}},
        {"список.txt", {"кириллица.рф"}},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        window.Edit1->setText(QString::fromUtf8(name));
        QTest::mouseClick(window.Button3, Qt::LeftButton);
        EXPECT_EQ(window.Memo1->lines(), expected);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SeedListWindow, SortAndUniqueButtonsWorkOnTheTypedList)
{
    TForm1& window = open();
    typeLines({"b", "a", "b"});
    QTest::mouseClick(window.Button2, Qt::LeftButton);
    EXPECT_EQ(window.Memo1->lines(), (Lines{"a", "b", "b"}));
    QTest::mouseClick(window.Button4, Qt::LeftButton);
    EXPECT_EQ(window.Memo1->lines(), (Lines{"a", "b"}));
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"a", "b"}));
}

// Closing folds only equal neighbours and keeps the typed order.
TEST_F(SeedListWindow, ClosingSavesTheTypedListWithoutAdjacentDuplicates)
{
    const struct {
        const char* name;
        std::vector<const char*> typed;
        std::string saved;
    } rows[] = {
        {"equal lines together", {"z.org", "x.org", "x.org"}, seedRecords({"z.org", "x.org"})},
        {"equal lines apart",
         {"x.org", "z.org", "x.org"},
         seedRecords({"x.org", "z.org", "x.org"})},
    };
    for (const auto& row : rows) {
        std::filesystem::remove("firsturls.txt");
        open();
        typeLines(row.typed);
        closeWindow();
        EXPECT_EQ(readFile("firsturls.txt"), row.saved) << row.name;
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(static_cast<int>(row.saved.size() / 256)))
            << row.name;
    }
}

TEST_F(SeedListWindow, EsciSavesTheDeduplicatedListAndClosingSavesItAgain)
{
    TForm1& window = open();
    typeLines({"y.org", "y.org", "w.org"});
    QTest::mouseClick(window.Button5, Qt::LeftButton);
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"y.org", "w.org"}));
    std::filesystem::remove("firsturls.txt");
    closeWindow();
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"y.org", "w.org"}));
    EXPECT_EQ(boxes, Lines{"File not found."});
}

TEST_F(SeedListWindow, EsciEndsTheRunningLoopAfterSavingTheDeduplicatedList)
{
    TForm1& window = open();
    typeLines({"y.org", "y.org", "w.org", "w.org"});
    const LoopRun run = clickInsideTheLoop(window.Button5);
    EXPECT_FALSE(run.fallbackFired);
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"y.org", "w.org"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
    EXPECT_EQ(boxes, Lines{"File not found."});
}

TEST_F(SeedListWindow, EsciWhoseSaveFailsKeepsTheLoopAndTheWindow)
{
    const std::string records = seedRecords({"keep.org"});
    writeFile("firsturls.txt", records);
    makeReadOnly("firsturls.txt");
    TForm1& window = open();
    typeLines({"new.org"});
    boxes.clear();
    const LoopRun run = clickInsideTheLoop(window.Button5);
    EXPECT_TRUE(run.fallbackFired);
    EXPECT_TRUE(run.visibleAtFallback);
    EXPECT_EQ(boxes, Lines{"File access denied."});
    EXPECT_EQ(readFile("firsturls.txt"), records);
}

TEST_F(SeedListWindow, FailingSavesLeaveThePreviousFilesWhole)
{
    const std::string records = seedRecords({"keep.org", "also.org"});
    writeFile("firsturls.txt", records);
    writeFile("firstindex.idx", seedIndex(2));
    makeReadOnly("firsturls.txt");

    TForm1& window = open();
    EXPECT_EQ(boxes, Lines{"File access denied."});
    typeLines({"new.org"});
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QTest::mouseClick(window.Button5, Qt::LeftButton);
    EXPECT_FALSE(window.close());
    form.reset();
    EXPECT_EQ(boxes, Lines(5, "File access denied."));
    EXPECT_EQ(readFile("firsturls.txt"), records);
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(2));
}

// The close box saves while the window is there: a refused save leaves the window open,
// with its list, and the first save whole; once the disk has room, the close saves.
TEST_F(SeedListWindow, FullDiskOnTheClosingSaveKeepsTheWindowAndTheFirstSave)
{
    TForm1& window = open();
    typeLines({"first.org"});
    QTest::mouseClick(window.Button5, Qt::LeftButton);
    typeLines({"second.org"});
    failNth(runtime::SystemCall::Write, 2, systemtesting::DiskFullError);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(boxes, (Lines{"File not found.", "Disk full."}));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"first.org"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));

    EXPECT_TRUE(window.close());
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"first.org", "second.org"}));
    EXPECT_EQ(boxes.size(), 2U);
    closeWindow();
    EXPECT_EQ(boxes.size(), 2U);
}

// A list the start could not read is not written over when the window closes: it moves to
// a dated name, and the box says which.
TEST_F(SeedListWindow, ListTheStartCouldNotReadMovesAsideAtTheClose)
{
    const std::string records = seedRecords({"unread.org"});
    writeFile("firsturls.txt", records);
    failNth(runtime::SystemCall::Open, 1, systemtesting::DeviceError);
    TForm1& window = open();
    runtime::setFaultHook({});
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(window.Memo1->count(), 0);
    typeLines({"typed.org"});
    EXPECT_TRUE(window.close());
    ASSERT_EQ(filesBesideThePair().size(), 1U);
    const std::string kept = filesBesideThePair().front();
    EXPECT_EQ(readFile(kept), records);
    const std::string said =
        "La lista su disco non era stata letta all'avvio: \xE8 conservata come";
    EXPECT_EQ(boxes.back(), said + " \"" + kept + "\"");
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"typed.org"}));
}

TEST_F(SeedListWindow, EveryByteSurvivesLoadAndSave)
{
    std::string low, high;
    for (int byte = 1; byte < 128; ++byte)
        low += static_cast<char>(byte);
    for (int byte = 128; byte < 256; ++byte)
        high += static_cast<char>(byte);
    const std::string records = seedRecords({low, high, "\r", "\n", "a\n\rb"});
    writeFile("firsturls.txt", records);

    TForm1& window = open();
    EXPECT_EQ(window.Memo1->count(), 5);
    EXPECT_TRUE(LineMemoTesting::editor(*window.Memo1).text().contains(QChar(0x240D)));
    EXPECT_TRUE(LineMemoTesting::editor(*window.Memo1).text().contains(QChar(0x240A)));
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    EXPECT_EQ(readFile("firsturls.txt"), records);
}

} // namespace
