#include "runtime/ProgramStart.h"
#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/FileTesting.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The stand-in crawler appends "<current folder>\t<argument count>\t<hidden or shown>" to
// crawler-starts.log in the folder it starts in.
TEST(StartProgramHiddenOnWindows, ShellStartsItHiddenWithoutArgumentsInTheCurrentFolder)
{
    ErrorBoxRecorder recorder;
    for (const char* folderName : {"Crawler", "Università", "Краулер クローラ"}) {
        SCOPED_TRACE(folderName);
        TestFolder programFolder;
        TestFolder workingFolder;
        const std::string crawlerFolder = programFolder.makeFolder(folderName);
        std::filesystem::copy_file(FAKE_CRAWLER,
                                   systemtesting::pathOf(crawlerFolder + "\\Crawler.exe"));
        const CurrentFolder current(workingFolder.root());

        runtime::startProgramHidden(nullptr, crawlerFolder + "/Crawler.exe");

        const std::string log = workingFolder.path("crawler-starts.log");
        QDeadlineTimer deadline(60000);
        while (TestFolder::read(log).empty() && !deadline.hasExpired())
            QTest::qWait(10);
        EXPECT_EQ(TestFolder::read(log), workingFolder.root().string() + "\t0\thidden\r\n");
    }
    EXPECT_EQ(recorder.texts, std::vector<std::string>{});
}

} // namespace
