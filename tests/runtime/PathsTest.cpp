#include "runtime/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ExecutablePath : public testing::Test {
protected:
    void TearDown() override { runtime::overrideExecutablePath({}); }
};

TEST_F(ExecutablePath, IsTheRunningProgramInBackslashForm)
{
    const std::string path = runtime::executablePath();
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    EXPECT_EQ(path.front(), '\\');
    EXPECT_TRUE(path.ends_with("\\runtime_tests")) << path;
}

TEST_F(ExecutablePath, OverrideIsReportedInBackslashFormUntilCleared)
{
    const std::string real = runtime::executablePath();
    runtime::overrideExecutablePath("/opt/tools/NORVALE.EXE");
    EXPECT_EQ(runtime::executablePath(), "\\opt\\tools\\NORVALE.EXE");
    runtime::overrideExecutablePath("C:\\Tools\\Ticorda.exe");
    EXPECT_EQ(runtime::executablePath(), "C:\\Tools\\Ticorda.exe");
    runtime::overrideExecutablePath({});
    EXPECT_EQ(runtime::executablePath(), real);
}

TEST(ToSystemPath, TurnsEveryBackslashIntoASlash)
{
    EXPECT_EQ(runtime::toSystemPath("\\dir\\sub/file.txt"), "/dir/sub/file.txt");
    EXPECT_EQ(runtime::toSystemPath("DataFiles/hash_filename.txt"), "DataFiles/hash_filename.txt");
}

} // namespace
