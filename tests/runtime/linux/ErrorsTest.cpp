#include "runtime/Errors.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct ErrnoCode {
    const char* name;
    int errorNumber;
    int code;
};

// ENOENT depends on the path; the file tests cover it.
const ErrnoCode errnoCodes[] = {
    {"NameTooLong", ENAMETOOLONG, 3}, {"NotAFolder", ENOTDIR, 3},       {"SymlinkLoop", ELOOP, 3},
    {"OwnLimit", EMFILE, 4},          {"SystemLimit", ENFILE, 4},       {"NoPermission", EACCES, 5},
    {"NotPermitted", EPERM, 5},       {"ReadOnlyFileSystem", EROFS, 5}, {"IsAFolder", EISDIR, 5},
    {"NoSpace", ENOSPC, 101},         {"QuotaExceeded", EDQUOT, 101},
};

class IoCodeFromErrno : public testing::TestWithParam<ErrnoCode> {};

TEST_P(IoCodeFromErrno, MapsToTheRuntimeCode)
{
    EXPECT_EQ(runtime::ioCodeFromSystemError(GetParam().errorNumber, "/tmp/any"), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Errors, IoCodeFromErrno, testing::ValuesIn(errnoCodes), RowName());

TEST(IoCodeFromErrno, UnmappedErrorShowsAsIoErrorWithItsNumber)
{
    const int code = runtime::ioCodeFromSystemError(EXDEV);
    EXPECT_EQ(code, 1000 + EXDEV);
    EXPECT_EQ(runtime::ioErrorText(code), "I/O error " + std::to_string(1000 + EXDEV));
}

} // namespace
