#include "ticorda/TForm1.h"
#include "runtime/ErrorBox.h"
#include "runtime/Paths.h"
#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/FileTesting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The stand-in crawler writes one line to its log per start.
std::size_t countStarts(const fs::path& log)
{
    std::ifstream in(log);
    std::size_t starts = 0;
    for (std::string line; std::getline(in, line);)
        ++starts;
    return starts;
}

// The crawlers run on their own, so their lines come when they come; the bound is there
// only so that a start that never happens fails the test instead of hanging it.
std::size_t waitForStarts(const fs::path& log, std::size_t count)
{
    QDeadlineTimer deadline(60000);
    while (countStarts(log) < count && !deadline.hasExpired())
        QTest::qWait(10);
    return countStarts(log);
}

std::string windowsForm(std::string path)
{
    for (char& character : path)
        if (character == '/')
            character = '\\';
    return path;
}

class TicordaWindow : public testing::Test {
protected:
    void SetUp() override
    {
        programDir = fs::canonical(programFolder.root());
        workingDir = fs::canonical(workingFolder.root());
        log = programDir / "starts.log";
        runtime::overrideExecutablePath((programDir / "Ticorda").string());
        qputenv("CRAWLER_LOG", QByteArray::fromStdString(log.string()));
        current.emplace(workingDir);
    }

    void TearDown() override
    {
        current.reset();
        qunsetenv("CRAWLER_LOG");
        runtime::overrideExecutablePath("");
    }

    void installCrawler(fs::perms permissions = fs::perms::owner_all)
    {
        const fs::path crawler = programDir / "Crawler.exe";
        fs::copy_file(FAKE_CRAWLER, crawler);
        fs::permissions(crawler, permissions);
    }

    TestFolder programFolder;
    TestFolder workingFolder;
    std::optional<CurrentFolder> current;
    fs::path programDir;
    fs::path workingDir;
    fs::path log;
    ErrorBoxRecorder recorder;
    std::vector<std::string>& boxes = recorder.texts;
};

TEST_F(TicordaWindow, WindowHasItsCaptionPlaceAndFixedSize)
{
    TForm1 form;
    form.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Ticorda"));
    EXPECT_EQ(form.pos(), QPoint(239, 294));
    EXPECT_EQ(form.size(), QSize(275, 106));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Button1->geometry(), QRect(104, 80, 75, 17));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Lancia"));
    EXPECT_EQ(form.LaunchTimer->interval(), 60000);

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
}

TEST_F(TicordaWindow, StartsMinimisedWithTheTimerOnAndNothingStarted)
{
    TForm1 form;
    form.show();

    EXPECT_EQ(form.exeDir(), windowsForm(programDir.string()) + "\\");
    EXPECT_TRUE(form.isMinimized());
    EXPECT_TRUE(form.LaunchTimer->isActive());
    EXPECT_EQ(form.tickCount(), 0);
    // With no crawler in place every start would leave a box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TicordaWindow, TimerTicksRunTheCycleStep)
{
    TForm1 form;
    // Stopped right after its first tick, the timer has run the cycle step exactly once.
    QObject::connect(form.LaunchTimer, &QTimer::timeout, form.LaunchTimer, &QTimer::stop);
    form.LaunchTimer->setInterval(1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.LaunchTimer->isActive(); }));
    EXPECT_EQ(form.tickCount(), 1);
}

TEST_F(TicordaWindow, CycleStartsOnTheFirstFiveTicksOfEveryTwenty)
{
    struct Row {
        int tick;
        std::size_t startsSoFar;
        int tickCountAfter;
    };
    const std::vector<Row> rows = {
        {1, 1, 1},  {2, 2, 2},   {5, 5, 5},   {6, 5, 6},   {19, 5, 19}, {20, 5, 0},
        {21, 6, 1}, {25, 10, 5}, {26, 10, 6}, {40, 10, 0}, {41, 11, 1},
    };
    installCrawler();
    TForm1 form;

    int tick = 0;
    for (const Row& row : rows) {
        while (tick < row.tick) {
            form.LaunchTimerTimer();
            ++tick;
        }
        SCOPED_TRACE("tick " + std::to_string(row.tick));
        EXPECT_EQ(waitForStarts(log, row.startsSoFar), row.startsSoFar);
        EXPECT_EQ(form.tickCount(), row.tickCountAfter);
        EXPECT_TRUE(form.LaunchTimer->isActive());
    }
}

TEST_F(TicordaWindow, LanciaStartsOnceMoreWithoutTouchingTheCount)
{
    installCrawler();
    TForm1 form;
    for (int tick = 0; tick < 3; ++tick)
        form.LaunchTimerTimer();

    QTest::mouseClick(form.Button1, Qt::LeftButton);

    EXPECT_EQ(waitForStarts(log, 4), 4u);
    EXPECT_EQ(form.tickCount(), 3);
    EXPECT_TRUE(boxes.empty());
}

// The system's reason for each failure is the runtime's matter; here the schedule meets it.
TEST_F(TicordaWindow, CrawlerThatCannotStartLeavesABoxAStartAndTheCycleGoesOn)
{
    const std::optional<std::string> crawlers[] = {std::nullopt, "not a program\r\n"};
    for (const std::optional<std::string>& crawler : crawlers) {
        SCOPED_TRACE(crawler ? "NotAProgram" : "Missing");
        fs::remove(programDir / "Crawler.exe");
        if (crawler) {
            writeFile(programDir / "Crawler.exe", *crawler);
            fs::permissions(programDir / "Crawler.exe", fs::perms::owner_all);
        }
        boxes.clear();
        TForm1 form;

        for (int tick = 0; tick < 6; ++tick)
            form.LaunchTimerTimer();

        ASSERT_EQ(boxes.size(), 5u);
        EXPECT_NE(boxes.front(), "");
        EXPECT_EQ(boxes, std::vector<std::string>(5, boxes.front()));
        EXPECT_EQ(form.tickCount(), 6);
        EXPECT_TRUE(form.LaunchTimer->isActive());
    }
}

TEST_F(TicordaWindow, StartsTheCrawlerFromAnAccentedOrNonLatinFolder)
{
    const char* const folders[] = {"Università", "Краулер クローラ"};
    std::size_t startsSoFar = 0;
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const fs::path crawlerFolder = programDir / folder;
        fs::create_directory(crawlerFolder);
        fs::copy_file(FAKE_CRAWLER, crawlerFolder / "Crawler.exe");
        runtime::overrideExecutablePath((crawlerFolder / "Ticorda").string());
        TForm1 form;

        form.Button1Click();

        EXPECT_EQ(waitForStarts(log, ++startsSoFar), startsSoFar);
        EXPECT_EQ(boxes, std::vector<std::string>());
    }
}

TEST_F(TicordaWindow, MinimisesWhenItsSizeChangesButStaysRestored)
{
    TForm1 form;
    form.show();
    form.showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isMinimized());

    form.setFixedSize(300, 120);

    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isMinimized(); }));
}

} // namespace
