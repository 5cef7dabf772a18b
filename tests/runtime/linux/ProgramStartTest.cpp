#include "runtime/ProgramStart.h"
#include "runtime/ErrorBox.h"
#include "tests/support/ErrorBoxRecorder.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/wait.h>
#include <thread>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

class StartProgramHidden : public testing::Test {
protected:
    static std::size_t openDescriptors()
    {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                          std::filesystem::directory_iterator()));
    }

    // The detached start reaps its middle process: the program is never our child.
    static void expectNoChild()
    {
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    ErrorBoxRecorder recorder;
    std::vector<std::string>& shown = recorder.texts;
    TestFolder folder;
};

TEST_F(StartProgramHidden, FailedStartShowsOnlyTheSystemsReason)
{
    struct Failure {
        const char* name;
        std::string program;
        int errorNumber;
    };
    const std::string notAProgram = folder.write("Text.exe", "not a program\n");
    std::filesystem::permissions(notAProgram, std::filesystem::perms::owner_all);
    const Failure failures[] = {
        {"Missing", folder.root().string() + "\\Crawler.exe", ENOENT},
        {"NotExecutable", folder.write("Plain.exe", "#!/bin/sh\n"), EACCES},
        {"NotAProgram", notAProgram, ENOEXEC},
    };
    for (const Failure& failure : failures) {
        shown.clear();
        runtime::startProgramHidden(nullptr, failure.program);
        EXPECT_EQ(shown, std::vector<std::string>{std::strerror(failure.errorNumber) + "."s})
            << failure.name;
    }
}

// The started program records its argument count, where its standard streams go and its
// folder.
TEST_F(StartProgramHidden, StartsDetachedWithoutArgumentsOrStreamsAndLeavesNoZombie)
{
    const std::string program = folder.write(
        "Crawler.exe", "#!/bin/sh\n"
                       "dir=$(dirname \"$0\")\n"
                       "printf '%s %s %s %s %s' \"$#\" \"$(readlink /proc/$$/fd/0)\" "
                       "\"$(readlink /proc/$$/fd/1)\" \"$(readlink /proc/$$/fd/2)\" \"$(pwd)\" "
                       "> \"$dir/marker.tmp\"\n"
                       "mv \"$dir/marker.tmp\" \"$dir/marker\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    runtime::startProgramHidden(nullptr, folder.root().string() + "\\Crawler.exe");
    EXPECT_TRUE(shown.empty());

    const std::string marker = folder.path("marker");
    for (int attempt = 0; attempt < 200 && !std::filesystem::exists(marker); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TestFolder::read(marker),
              "0 /dev/null /dev/null /dev/null " + std::filesystem::current_path().string());
    expectNoChild();
}

// A scheduler starts programs for weeks: nothing may pile up per start.
TEST_F(StartProgramHidden, HundredStartsLeaveNoChildAndNoDescriptor)
{
    const std::string program = folder.write("Crawler.exe", "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The first start may set up what every later start shares.
    runtime::startProgramHidden(nullptr, program);
    const std::size_t descriptorsBefore = openDescriptors();

    for (int start = 0; start < 100; ++start)
        runtime::startProgramHidden(nullptr, program);

    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    expectNoChild();
}

} // namespace
