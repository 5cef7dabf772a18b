// Symbolic links on Windows, which a user makes with developer mode and an administrator
// at any time. Wine makes none (CreateSymbolicLinkW reports success and leaves no link), so
// there the case is skipped.

#include "runtime/SafeSave.h"
#include "runtime/ByteFile.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

TEST(SavedFileOnWindows, LinkStaysAndTheFileItLeadsToIsReplaced)
{
    TestFolder folder;
    const std::string target = folder.write("crawler-list.txt", "old");
    const std::string link = folder.path("firsturls.txt");
    ::CreateSymbolicLinkW(systemtesting::pathOf(link).c_str(),
                          systemtesting::pathOf(target).c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = ::GetFileAttributesW(systemtesting::pathOf(link).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "no symbolic link can be made here";

    const std::string saved = runtime::savedFileOf(link);
    const std::string aside = runtime::asideName(saved);
    runtime::ByteFile file;
    file.create(aside);
    file.write("new", 3);
    file.close();
    runtime::replaceFile(aside, saved);
    EXPECT_NE(::GetFileAttributesW(systemtesting::pathOf(link).c_str()) &
                  FILE_ATTRIBUTE_REPARSE_POINT,
              0u);
    EXPECT_EQ(TestFolder::read(target), "new");
    EXPECT_EQ(TestFolder::read(link), "new");
}

} // namespace
