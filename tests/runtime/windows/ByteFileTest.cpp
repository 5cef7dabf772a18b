// What byte files do with what only Windows has: share modes, names counted in UTF-16
// characters, characters a name may not hold, attributes; and a disk that fills up.

#include "runtime/ByteFile.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

using runtime::ByteFile;

TEST(ByteFileOnWindows, FileHeldOpenWithoutSharingIsCode32)
{
    TestFolder folder;
    const std::string name = folder.write("held", "kept");
    const HANDLE held = ::CreateFileW(systemtesting::pathOf(name).c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ByteFile file;
    EXPECT_EQ(raisedCode([&] { file.openExisting(name); }), 32);
    EXPECT_EQ(raisedCode([&] { file.create(name); }), 32);
    EXPECT_FALSE(file.isOpen());
    ::CloseHandle(held);
    EXPECT_EQ(TestFolder::read(name), "kept");
}

// Past MAX_PATH, given whole or relative to the current folder: the system sees the full
// path in its "\\?\" form.
TEST(ByteFileOnWindows, NameOf300AccentedCharactersOpens)
{
    TestFolder folder;
    std::string name = systemtesting::nameOf(folder.root());
    while (name.size() < 200) {
        name += "\\" + std::string(100, 'd');
        std::filesystem::create_directory(systemtesting::pathOf(name));
    }
    const std::string deepFolder = name;
    std::string file = "\\";
    for (std::size_t count = 0; count < 100; ++count)
        file += "é";
    name += file;
    ByteFile bytes;
    bytes.create(name);
    bytes.write("kept", 4);
    bytes.close();
    EXPECT_GT(systemtesting::pathOf(name).native().size(), 300u);
    const CurrentFolder current(systemtesting::pathOf(deepFolder));
    bytes.openExisting(file.substr(1));
    EXPECT_EQ(bytes.size(), 4);
    bytes.close();
}

// Windows' ERROR_INVALID_NAME, which no message of the runtime names.
TEST(ByteFileOnWindows, NameWithACharacterWindowsForbidsIsCode123)
{
    TestFolder folder;
    for (const char* name : {"a<b", "a|b", "a?b", "a*b", "a\"b"}) {
        ByteFile file;
        EXPECT_EQ(raisedCode([&] { file.create(folder.path(name)); }), 123) << name;
    }
}

// The new file takes the place of the old one with its attributes, as a replace does.
TEST(ByteFileOnWindows, ReplacedFileKeepsItsHiddenAttribute)
{
    TestFolder folder;
    const std::string source = folder.write("new.tmp", "new");
    const std::string target = folder.write("list.txt", "old");
    const std::wstring wideTarget = systemtesting::pathOf(target).native();
    ASSERT_NE(::SetFileAttributesW(wideTarget.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    runtime::replaceFile(source, target);
    EXPECT_EQ(TestFolder::read(target), "new");
    EXPECT_NE(::GetFileAttributesW(wideTarget.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// scripts/test-windows.sh makes a small disk for the run where the machine lets it, and
// names its folder (as Linux names it: wine shows the Linux root as drive Z:).
TEST(ByteFileOnWindows, FullDiskIsCode101)
{
    const char* smallDisk = std::getenv("ZEBRIK_SMALL_DISK");
    if (smallDisk == nullptr)
        GTEST_SKIP() << "no small disk was made for this run";
    const std::string name = std::string("Z:") + smallDisk + "/filler";
    const std::string block(16 * 1024, 'x');
    ByteFile file;
    file.create(name);
    int code = -1;
    for (int blocks = 0; blocks < 1000 && code == -1; ++blocks)
        code = raisedCode([&] { file.write(block.data(), block.size()); });
    file.close();
    runtime::removeFile(name);
    EXPECT_EQ(code, 101);
}

} // namespace
