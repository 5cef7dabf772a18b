#include "runtime/Paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExecutablePathOnLinux, IsTheRunningProgramFromTheRoot)
{
    const std::string path = runtime::executablePath();
    EXPECT_EQ(path.front(), '\\');
    EXPECT_TRUE(path.ends_with("\\runtime_tests")) << path;
}

TEST(ToSystemPath, TurnsEveryBackslashIntoASlash)
{
    EXPECT_EQ(runtime::toSystemPath("\\dir\\sub/file.txt"), "/dir/sub/file.txt");
    EXPECT_EQ(runtime::toSystemPath("DataFiles/hash_filename.txt"), "DataFiles/hash_filename.txt");
}

} // namespace
