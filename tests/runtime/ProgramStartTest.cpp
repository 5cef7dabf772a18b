#include "runtime/ErrorBox.h"
#include "runtime/ProgramStart.h"
#include "FileTesting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/wait.h>
#include <thread>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

class StartProgramHidden : public testing::Test {
protected:
    void SetUp() override
    {
        runtime::setErrorSink([this](const std::string& text) { shown.push_back(text); });
    }
    void TearDown() override { runtime::setErrorSink({}); }

    std::vector<std::string> shown;
    TestFolder folder;
};

TEST_F(StartProgramHidden, FailedStartShowsOnlyTheSystemsReason)
{
    struct Failure {
        const char* name;
        std::string program;
        int errorNumber;
    };
    const Failure failures[] = {
        {"Missing", folder.root().string() + "\\Crawler.exe", ENOENT},
        {"NotExecutable", folder.write("Plain.exe", "#!/bin/sh\n"), EACCES},
    };
    for (const Failure& failure : failures) {
        shown.clear();
        runtime::startProgramHidden(nullptr, failure.program);
        EXPECT_EQ(shown, std::vector<std::string>{std::strerror(failure.errorNumber) + "."s})
            << failure.name;
    }
}

// The started program records its argument count, where its output goes and its folder.
TEST_F(StartProgramHidden, StartsDetachedWithoutArgumentsOrOutputAndLeavesNoZombie)
{
    const std::string program = folder.write(
        "Crawler.exe", "#!/bin/sh\n"
                       "dir=$(dirname \"$0\")\n"
                       "printf '%s %s %s' \"$#\" \"$(readlink /proc/$$/fd/1)\" \"$(pwd)\" "
                       "> \"$dir/marker.tmp\"\n"
                       "mv \"$dir/marker.tmp\" \"$dir/marker\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    runtime::startProgramHidden(nullptr, folder.root().string() + "\\Crawler.exe");
    EXPECT_TRUE(shown.empty());

    const std::string marker = folder.path("marker");
    for (int attempt = 0; attempt < 200 && !std::filesystem::exists(marker); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TestFolder::read(marker),
              "0 /dev/null " + std::filesystem::current_path().string());

    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
