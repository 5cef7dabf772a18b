#include "runtime/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ExecutablePath : public testing::Test {
protected:
    void TearDown() override { runtime::overrideExecutablePath({}); }
};

TEST_F(ExecutablePath, IsInBackslashForm)
{
    const std::string path = runtime::executablePath();
    EXPECT_EQ(path.find('/'), std::string::npos) << path;
    EXPECT_NE(path.find("\\runtime_tests"), std::string::npos) << path;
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

} // namespace
