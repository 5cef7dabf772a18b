#include "runtime/IntegerText.h"
#include "runtime/Errors.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

struct Parse {
    const char* name;
    const char* text;
    std::optional<std::int32_t> value;
};

const Parse parses[] = {
    {"Decimal", "1234", 1234},
    {"Zero", "0", 0},
    {"DecimalLeadingZeros", "000000000000012", 12},
    {"PlusSign", "+7", 7},
    {"MinusSign", "-7", -7},
    {"LeadingBlanks", "   42", 42},
    {"BlanksBeforeSign", "  -42", -42},
    {"HighestValue", "2147483647", 2147483647},
    {"LowestValue", "-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"DollarUpperDigits", "$1F", 31},
    {"DollarLowerDigits", "$1f", 31},
    {"SmallXUpperDigits", "xAB", 171},
    {"SmallXLowerDigits", "xab", 171},
    {"CapitalXUpperDigits", "XAB", 171},
    {"CapitalXLowerDigits", "Xab", 171},
    {"ZeroSmallXUpperDigits", "0xCD", 205},
    {"ZeroSmallXLowerDigits", "0xcd", 205},
    {"ZeroCapitalXUpperDigits", "0XCD", 205},
    {"ZeroCapitalXLowerDigits", "0Xcd", 205},
    {"HexAfterBlanksAndSign", "  -$10", -16},
    {"HexAfterPlus", "+0x10", 16},
    {"EightFsAreMinusOne", "$FFFFFFFF", -1},
    {"NegatedEightFsAreOne", "-$FFFFFFFF", 1},
    {"HexHighBitPattern", "$80000000", std::numeric_limits<std::int32_t>::min()},
    {"HexLeadingZerosBeyondEightDigits", "$000000000001", 1},
    {"NineSignificantHexDigits", "$100000000", std::nullopt},
    {"OneAboveHighest", "2147483648", std::nullopt},
    {"OneBelowLowest", "-2147483649", std::nullopt},
    {"FarAboveHighest", "99999999999999999999", std::nullopt},
    {"Empty", "", std::nullopt},
    {"AllBlank", "   ", std::nullopt},
    {"SignAlone", "-", std::nullopt},
    {"TwoSigns", "+-1", std::nullopt},
    {"DollarAlone", "$", std::nullopt},
    {"ZeroXAlone", "0x", std::nullopt},
    {"SignAndPrefixAlone", "-x", std::nullopt},
    {"BlankAfterSign", "- 1", std::nullopt},
    {"TrailingBlank", "12 ", std::nullopt},
    {"TrailingLetter", "12a", std::nullopt},
    {"HexDigitInDecimal", "1A", std::nullopt},
    {"NonHexDigitAfterPrefix", "$1G", std::nullopt},
    {"SignAfterPrefix", "$-1", std::nullopt},
    {"DecimalPoint", "1.5", std::nullopt},
    {"LeadingTab", "\t1", std::nullopt},
};

class StrToInt : public testing::TestWithParam<Parse> {};

TEST_P(StrToInt, ReadsASigned32BitNumberOrRefusesTheText)
{
    const Parse& row = GetParam();
    if (row.value) {
        EXPECT_EQ(runtime::StrToInt(row.text), *row.value);
        return;
    }
    try {
        const std::int32_t value = runtime::StrToInt(row.text);
        ADD_FAILURE() << "'" << row.text << "' gave " << value;
    } catch (const runtime::ConvertError& error) {
        EXPECT_EQ(error.what(), "'" + std::string(row.text) + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrToInt, testing::ValuesIn(parses), RowName());

TEST(IntToStr, WritesDecimalWithAMinusAndNoGrouping)
{
    EXPECT_EQ(runtime::IntToStr(0), "0");
    EXPECT_EQ(runtime::IntToStr(1234567), "1234567");
    EXPECT_EQ(runtime::IntToStr(-15), "-15");
    EXPECT_EQ(runtime::IntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(runtime::IntToStr(5'000'000'000LL), "5000000000");
    EXPECT_EQ(runtime::IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

} // namespace
