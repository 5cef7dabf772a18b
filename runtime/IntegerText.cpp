#include "runtime/IntegerText.h"

#include "runtime/Errors.h"

#include <optional>
#include <string_view>

namespace runtime {
namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::uint32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The magnitude of a decimal number, up to 2^31 (the magnitude of the lowest value).
std::optional<std::uint64_t> parseDecimal(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 2147483648u)
            return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> parse(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    std::size_t hexPrefix = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hexPrefix = 2;
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        hexPrefix = 1;
    if (hexPrefix > 0) {
        const auto pattern = parseHex(text.substr(hexPrefix));
        if (!pattern)
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? 0u - *pattern : *pattern);
    }

    const auto magnitude = parseDecimal(text);
    if (!magnitude || (!negative && *magnitude > 2147483647u))
        return std::nullopt;
    const auto signedMagnitude = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
}

} // namespace

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

std::int32_t StrToInt(const std::string& text)
{
    const auto value = parse(text);
    if (!value)
        throw ConvertError(text);
    return *value;
}

} // namespace runtime
