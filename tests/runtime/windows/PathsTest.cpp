#include "runtime/Paths.h"

#include "tests/support/SystemTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ExecutablePathOnWindows, IsTheRunningProgramFromItsDrive)
{
    const std::string path = runtime::executablePath();
    EXPECT_EQ(path.substr(1, 2), ":\\") << path;
    EXPECT_TRUE(path.ends_with("\\runtime_tests.exe")) << path;
}

// The "\\?\" form takes a path as it is, so it must be whole: full, with backslashes and
// without "." or "..".
TEST(ToSystemPath, IsTheFullPathInTheFormThatPassesMaxPath)
{
    const std::string current = systemtesting::nameOf(std::filesystem::current_path());
    const struct {
        const char* name;
        std::string expected;
    } rows[] = {
        {"C:/dir\\sub/file.txt", "\\\\?\\C:\\dir\\sub\\file.txt"},
        {"C:\\dir\\.\\old\\..\\file.txt", "\\\\?\\C:\\dir\\file.txt"},
        {"DataFiles/hash_filename.txt", "\\\\?\\" + current + "\\DataFiles\\hash_filename.txt"},
        {"//server/share/dir/file.txt", "\\\\?\\UNC\\server\\share\\dir\\file.txt"},
        {"\\\\?\\C:\\a\\..\\kept as given", "\\\\?\\C:\\a\\..\\kept as given"},
        {"NUL", "\\\\.\\NUL"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(runtime::toSystemPath(row.name), row.expected) << row.name;
}

} // namespace
