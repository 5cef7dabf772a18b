#include "runtime/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExecutablePathOnWindows, IsTheRunningProgramFromItsDrive)
{
    const std::string path = runtime::executablePath();
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_TRUE(path.ends_with("\\runtime_tests.exe")) << path;
}

TEST(ToSystemPath, TurnsEverySlashIntoABackslash)
{
    EXPECT_EQ(runtime::toSystemPath("C:/dir\\sub/file.txt"), "C:\\dir\\sub\\file.txt");
    EXPECT_EQ(runtime::toSystemPath("DataFiles/hash_filename.txt"), "DataFiles\\hash_filename.txt");
}

} // namespace
