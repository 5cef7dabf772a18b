#include "runtime/Errors.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CodeText {
    const char* name;
    int code;
    const char* text;
};

const CodeText codeTexts[] = {
    {"FileNotFound", 2, "File not found"},
    {"InvalidFilename", 3, "Invalid filename"},
    {"TooManyOpenFiles", 4, "Too many open files"},
    {"AccessDenied", 5, "File access denied"},
    {"ReadBeyondEnd", 100, "Read beyond end of file"},
    {"DiskFull", 101, "Disk full"},
    {"FileNotOpen", 103, "I/O error 103"},
    {"InvalidNumericInput", 106, "Invalid numeric input"},
    {"NegativeSeek", 131, "I/O error 131"},
    {"Unnamed", 1005, "I/O error 1005"},
};

class IoErrorText : public testing::TestWithParam<CodeText> {};

TEST_P(IoErrorText, CarriesTheCodeAndTheRuntimeText)
{
    const CodeText& row = GetParam();
    EXPECT_EQ(runtime::ioErrorText(row.code), row.text);
    const runtime::IoError error(row.code);
    EXPECT_EQ(error.code(), row.code);
    EXPECT_STREQ(error.what(), row.text);
}

INSTANTIATE_TEST_SUITE_P(Codes, IoErrorText, testing::ValuesIn(codeTexts), RowName());

TEST(ConvertError, QuotesTheTextAsGiven)
{
    EXPECT_STREQ(runtime::ConvertError("12 ").what(), "'12 ' is not a valid integer value");
    EXPECT_STREQ(runtime::ConvertError("").what(), "'' is not a valid integer value");
}

} // namespace
