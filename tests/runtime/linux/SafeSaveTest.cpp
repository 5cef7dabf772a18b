#include "runtime/SafeSave.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(FolderLockOnLinux, IsTheFoldersOwnLockAgainstOtherProcesses)
{
    TestFolder folder;
    const runtime::FolderLock lock(folder.path("list.txt"));
    const pid_t child = fork();
    if (child == 0) {
        const int descriptor = ::open(folder.root().c_str(), O_RDONLY | O_DIRECTORY);
        _exit(::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
