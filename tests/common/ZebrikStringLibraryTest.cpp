#include "common/ZebrikStringLibrary.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Range {
    const char* name;
    const char* text;
    int first;
    int last;
    const char* result;
};

const Range subStrRanges[] = {
    {"Inside", "abcde", 2, 4, "bcd"},     {"OneCharacter", "abc", 2, 2, "b"},
    {"WholeText", "abc", 1, 3, "abc"},    {"LastClampedToTheEnd", "abc", 2, 10, "bc"},
    {"FirstZero", "abc", 0, 2, ""},       {"FirstNegative", "abc", -1, 2, ""},
    {"LastBeforeFirst", "abc", 3, 2, ""}, {"FirstPastTheEnd", "abc", 4, 10, ""},
    {"EmptyText", "", 1, 1, ""},
};

class SubStr : public testing::TestWithParam<Range> {};

TEST_P(SubStr, CopiesTheRangeClampedToTheText)
{
    const Range& row = GetParam();
    EXPECT_EQ(ZebrikStringLibrary::SubStr(row.text, row.first, row.last), row.result);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SubStr, testing::ValuesIn(subStrRanges), RowName());

const Range ellipsisRanges[] = {
    {"ReachesTheEnd", "abcdefghij", 1, 10, "abcdefghij"},
    {"GoesPastTheEnd", "abcdefghij", 1, 15, "abcdefghij"},
    {"ShortRangeReachingTheEnd", "abcdefghij", 8, 10, "hij"},
    {"FirstPastTheEnd", "abcdefghij", 12, 20, ""},
    {"SevenOfTen", "abcdefghij", 1, 7, "abcd..."},
    {"NineOfTen", "abcdefghij", 1, 9, "abcdef..."},
    {"FiveFromTheStart", "abcdefghij", 1, 5, "ab..."},
    {"FiveInTheMiddle", "abcdefghij", 3, 7, "cd..."},
    {"FourOfTen", "abcdefghij", 1, 4, "none"},
    {"OneOfTen", "abcdefghij", 1, 1, "none"},
    {"LastBeforeFirst", "abcdefghij", 1, 0, "none"},
    {"EmptyText", "", 1, 1, ""},
};

class SubStrEllipsis : public testing::TestWithParam<Range> {};

TEST_P(SubStrEllipsis, MarksARangeThatStopsBeforeTheEnd)
{
    const Range& row = GetParam();
    EXPECT_EQ(ZebrikStringLibrary::SubStrEllipsis(row.text, row.first, row.last), row.result);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SubStrEllipsis, testing::ValuesIn(ellipsisRanges), RowName());

} // namespace
