// The position parse against a plain one: blanks, one sign, then decimal digits or a
// 32-bit hexadecimal pattern after "$", "x", "X", "0x" or "0X", and nothing else. Both
// must agree on the value and on which texts are refused, with the refusal's message; a
// value read back from its decimal text is itself.

#include "fuzz/FuzzSupport.h"
#include "runtime/Errors.h"
#include "runtime/IntegerText.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::optional<std::uint64_t> plainDigits(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> plainHex(std::string_view digits, bool negative)
{
    const std::size_t significant = digits.find_first_not_of('0');
    if (significant != std::string_view::npos && digits.size() - significant > 8)
        return std::nullopt;
    const auto pattern = plainDigits(digits, 16);
    if (!pattern)
        return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(*pattern);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::optional<std::int32_t> plainDecimal(std::string_view digits, bool negative)
{
    const auto magnitude = plainDigits(digits, 10);
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    if (!magnitude || *magnitude > static_cast<std::uint64_t>(limit))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> plainParse(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix))
            return plainHex(text.substr(prefix.size()), negative);
    }
    return plainDecimal(text, negative);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = plainParse(text);
    std::int32_t value = 0;
    try {
        value = runtime::StrToInt(text);
    } catch (const runtime::ConvertError& error) {
        if (expected)
            fuzzing::fail("refused a number", std::to_string(*expected), error.what());
        // what() ends at the first zero byte of the text.
        const std::string message = "'" + text + "' is not a valid integer value";
        fuzzing::expectEqual<std::string_view>("message", message.c_str(), error.what());
        return 0;
    }
    if (!expected)
        fuzzing::fail("took a text that is not a number", "a refusal", std::to_string(value));
    fuzzing::expectEqual("value", *expected, value);
    fuzzing::expectEqual("decimal text read back", value,
                         runtime::StrToInt(runtime::IntToStr(value)));
    return 0;
}
