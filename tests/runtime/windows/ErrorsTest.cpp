#include "runtime/Errors.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

struct SystemCode {
    const char* name;
    DWORD error;
    int code;
};

// The runtime's messages keep Windows' codes; every other code shows as Windows gives it.
const SystemCode systemCodes[] = {
    {"FileNotFound", ERROR_FILE_NOT_FOUND, 2},
    {"PathNotFound", ERROR_PATH_NOT_FOUND, 3},
    {"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, 4},
    {"AccessDenied", ERROR_ACCESS_DENIED, 5},
    {"SharingViolation", ERROR_SHARING_VIOLATION, 32},
    {"DiskFull", ERROR_DISK_FULL, 101},
    {"HandleDiskFull", ERROR_HANDLE_DISK_FULL, 101},
    {"NegativeSeek", ERROR_NEGATIVE_SEEK, 131},
    {"InvalidName", ERROR_INVALID_NAME, 123},
    {"BadPathname", ERROR_BAD_PATHNAME, 161},
    {"NameTooLong", ERROR_FILENAME_EXCED_RANGE, 206},
    {"NotAFolder", ERROR_DIRECTORY, 267},
    {"WriteProtected", ERROR_WRITE_PROTECT, 19},
    {"InvalidParameter", ERROR_INVALID_PARAMETER, 87},
};

class IoCodeFromWindowsError : public testing::TestWithParam<SystemCode> {};

TEST_P(IoCodeFromWindowsError, IsTheRuntimeCode)
{
    EXPECT_EQ(runtime::ioCodeFromSystemError(static_cast<int>(GetParam().error), "C:\\any"),
              GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Errors, IoCodeFromWindowsError, testing::ValuesIn(systemCodes), RowName());

TEST(IoCodeFromWindowsError, CodeOfNoMessageShowsAsIoErrorWithWindowsNumber)
{
    EXPECT_EQ(runtime::ioErrorText(runtime::ioCodeFromSystemError(ERROR_INVALID_NAME)),
              "I/O error 123");
}

} // namespace
