// What byte files do with what only Linux has: descriptor limits, /dev/full and permission
// bits.

#include "runtime/ByteFile.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using runtime::ByteFile;

TEST(ByteFileOnLinux, TooManyOpenFilesIsCode4)
{
    TestFolder folder;
    const std::string existing = folder.write("file", "x");
    // The sanitizers' first check of a thrown IoError needs descriptors of its own.
    ASSERT_EQ(raisedCode([&] { ByteFile().openExisting(folder.path("absent")); }), 2);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    std::vector<int> fillers;
    for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        fillers.push_back(descriptor);
    const int fillerError = errno;
    ByteFile file;
    const int existingCode = raisedCode([&] { file.openExisting(existing); });
    const int createCode = raisedCode([&] { file.create(folder.path("new")); });
    for (const int descriptor : fillers)
        ::close(descriptor);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    ASSERT_EQ(fillerError, EMFILE);
    EXPECT_EQ(existingCode, 4);
    EXPECT_EQ(createCode, 4);
}

// Linux keeps the old runtime's limit on a name (259 characters open, ByteFileOpen); Windows
// takes names up to its own.
TEST(ByteFileOnLinux, NameOf260CharactersIsCode3)
{
    TestFolder folder;
    std::string name = folder.root().string() + "/";
    name += std::string(260 - name.size(), 'f');
    writeFile(name, "kept");
    ByteFile file;
    EXPECT_EQ(raisedCode([&] { file.openExisting(name); }), 3);
    EXPECT_EQ(raisedCode([&] { file.create(name); }), 3);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(TestFolder::read(name), "kept");
}

TEST(ByteFileOnLinux, FullDiskIsCode101)
{
    ByteFile file;
    file.openExisting("/dev/full");
    try {
        file.write("abc", 3);
        FAIL() << "a write to a full disk passed";
    } catch (const runtime::IoError& error) {
        EXPECT_EQ(error.code(), 101);
        EXPECT_STREQ(error.what(), "Disk full");
    }
}

TEST(ByteFileOnLinux, ReplacedFileKeepsItsPermissions)
{
    using std::filesystem::perms;
    TestFolder folder;
    const std::string source = folder.write("new.tmp", "new");
    const std::string target = folder.write("list.txt", "old");
    std::filesystem::permissions(source,
                                 perms::owner_read | perms::owner_write | perms::others_read);
    std::filesystem::permissions(target,
                                 perms::owner_read | perms::owner_write | perms::group_read);
    runtime::replaceFile(source, target);
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read);
}

} // namespace
