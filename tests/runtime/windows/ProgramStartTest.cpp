#include "runtime/ProgramStart.h"
#include "runtime/FaultInjection.h"
#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/FileTesting.h"

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

namespace {

using Texts = std::vector<std::string>;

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
    EXPECT_EQ(recorder.texts, Texts{});
}

// The shell shows no message of its own, which would come on top of the box at every
// start; its code comes back, one box text a start. (Asked to show its own, wine, with no
// display for it here, reports 1400 instead of the code.)
TEST(StartProgramHiddenOnWindows, FailedStartShowsTheShellsCodeOncePerStart)
{
    struct Failure {
        const char* name;
        const char* contents; // of Crawler.exe, or none
        const char* box;
    };
    const Failure failures[] = {
        {"Missing", nullptr, "File not found."},
        {"NotAProgram", "not a program\r\n", "I/O error 193."},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        TestFolder folder;
        if (failure.contents != nullptr)
            folder.write("Crawler.exe", failure.contents);
        ErrorBoxRecorder recorder;

        runtime::startProgramHidden(nullptr, folder.path("Crawler.exe"));
        runtime::startProgramHidden(nullptr, folder.path("Crawler.exe"));

        EXPECT_EQ(recorder.texts, (Texts{failure.box, failure.box}));
    }
}

// Wine has no zone check and no policy: what the shell reports when the user declines the
// security warning of a downloaded program, or when a policy blocks it, comes through
// the fault hook at the same call.
TEST(StartProgramHiddenOnWindows, DeclinedOrBlockedStartShowsItsCode)
{
    struct Failure {
        DWORD error;
        const char* box;
    };
    const Failure failures[] = {
        {ERROR_CANCELLED, "I/O error 1223."},
        {ERROR_ACCESS_DISABLED_BY_POLICY, "I/O error 1260."},
    };
    TestFolder folder;
    std::filesystem::copy_file(FAKE_CRAWLER, systemtesting::pathOf(folder.path("Crawler.exe")));
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.box);
        ErrorBoxRecorder recorder;
        runtime::setFaultHook([&failure](runtime::SystemCall call) {
            return call == runtime::SystemCall::StartProgram ? static_cast<int>(failure.error) : 0;
        });

        runtime::startProgramHidden(nullptr, folder.path("Crawler.exe"));
        runtime::setFaultHook({});

        EXPECT_EQ(recorder.texts, Texts{failure.box});
    }
}

} // namespace
