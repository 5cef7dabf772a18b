#pragma once

#include <cstdint>
#include <string>

namespace runtime {

std::string IntToStr(std::int64_t value);

// Reads a signed 32-bit integer: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after the digits.
// Hexadecimal is a 32-bit pattern of at most eight significant digits, so "$FFFFFFFF" is -1.
// Anything else raises ConvertError with the text.
std::int32_t StrToInt(const std::string& text);

} // namespace runtime
