#include "TForm1.h"
#include "runtime/ErrorBox.h"
#include "runtime/Paths.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One line of the stand-in crawler's log.
struct CrawlerStart {
    std::string workingDirectory;
    std::string argumentCount;
    std::string arguments;
    std::string standardInput;
    std::string standardOutput;
    std::string standardError;
};

std::vector<CrawlerStart> readStarts(const fs::path& log)
{
    std::vector<CrawlerStart> starts;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream fieldStream(line);
        std::string field;
        while (std::getline(fieldStream, field, '\t'))
            fields.push_back(field);
        fields.resize(7);
        starts.push_back({fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
    }
    return starts;
}

// The crawlers run on their own, so their lines come when they come; the bound is there
// only so that a start that never happens fails the test instead of hanging it.
std::vector<CrawlerStart> waitForStarts(const fs::path& log, std::size_t count)
{
    QDeadlineTimer deadline(60000);
    std::vector<CrawlerStart> starts = readStarts(log);
    while (starts.size() < count && !deadline.hasExpired()) {
        QTest::qWait(10);
        starts = readStarts(log);
    }
    return starts;
}

// Our children that have ended and that nobody has reaped.
std::vector<int> zombieChildren()
{
    std::vector<int> zombies;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat))
            continue;
        // The command name may hold blanks and brackets; the fields after it do not.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (state == 'Z' && parent == getpid())
            zombies.push_back(std::stoi(entry.path().filename().string()));
    }
    return zombies;
}

std::size_t openDescriptors()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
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
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(workingFolder.isValid());
        programDir = fs::canonical(programFolder.path().toStdString());
        workingDir = fs::canonical(workingFolder.path().toStdString());
        log = programDir / "starts.log";
        runtime::overrideExecutablePath((programDir / "Ticorda").string());
        runtime::setErrorSink([this](const std::string& text) { boxes.push_back(text); });
        setenv("CRAWLER_LOG", log.c_str(), 1);
        previousDir = fs::current_path();
        fs::current_path(workingDir);
    }

    void TearDown() override
    {
        fs::current_path(previousDir);
        unsetenv("CRAWLER_LOG");
        runtime::setErrorSink({});
        runtime::overrideExecutablePath("");
    }

    void installCrawler(fs::perms permissions = fs::perms::owner_all)
    {
        const fs::path crawler = programDir / "Crawler.exe";
        fs::copy_file(FAKE_CRAWLER, crawler);
        fs::permissions(crawler, permissions);
    }

    QTemporaryDir programFolder;
    QTemporaryDir workingFolder;
    fs::path programDir;
    fs::path workingDir;
    fs::path previousDir;
    fs::path log;
    std::vector<std::string> boxes;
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
    form.LaunchTimer->setInterval(1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return form.tickCount() > 0; }));
}

// A start that fails is reported at once, so with no crawler in place the boxes count the
// starts exactly, and show that a failed start leaves the cycle alone.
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
    TForm1 form;

    int tick = 0;
    for (const Row& row : rows) {
        while (tick < row.tick) {
            form.LaunchTimerTimer();
            ++tick;
        }
        SCOPED_TRACE("tick " + std::to_string(row.tick));
        EXPECT_EQ(boxes.size(), row.startsSoFar);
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

    const auto starts = waitForStarts(log, 4);
    EXPECT_EQ(starts.size(), 4u);
    EXPECT_EQ(form.tickCount(), 3);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TicordaWindow, CrawlerGetsNoArgumentsOurDirectoryAndNullStreams)
{
    installCrawler();
    TForm1 form;

    form.Button1Click();

    const auto starts = waitForStarts(log, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].workingDirectory, workingDir.string());
    EXPECT_EQ(starts[0].argumentCount, "0");
    EXPECT_EQ(starts[0].arguments, "");
    EXPECT_EQ(starts[0].standardInput, "/dev/null");
    EXPECT_EQ(starts[0].standardOutput, "/dev/null");
    EXPECT_EQ(starts[0].standardError, "/dev/null");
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

        EXPECT_EQ(waitForStarts(log, ++startsSoFar).size(), startsSoFar);
        EXPECT_EQ(boxes, std::vector<std::string>());
    }
}

TEST_F(TicordaWindow, HundredStartsLeaveNoZombieAndNoDescriptor)
{
    installCrawler();
    TForm1 form;
    // The first start may set up what every later start shares.
    form.Button1Click();
    ASSERT_EQ(waitForStarts(log, 1).size(), 1u);
    const std::size_t descriptorsBefore = openDescriptors();

    for (int start = 0; start < 100; ++start)
        form.Button1Click();

    ASSERT_EQ(waitForStarts(log, 101).size(), 101u);
    EXPECT_EQ(zombieChildren(), std::vector<int>());
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

TEST_F(TicordaWindow, FailedStartShowsTheSystemsReason)
{
    struct Case {
        const char* name;
        bool present;
        int error;
    };
    const Case cases[] = {
        {"missing", false, ENOENT},
        {"not executable", true, EACCES},
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.name);
        fs::remove(programDir / "Crawler.exe");
        if (failure.present)
            installCrawler(fs::perms::owner_read | fs::perms::owner_write);
        boxes.clear();
        TForm1 form;

        form.Button1Click();

        // The reason ends the text; the words before it, if any, are the runtime's.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].ends_with(std::string(std::strerror(failure.error)) + "."))
            << boxes[0];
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
