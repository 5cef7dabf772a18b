#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace runtime {

// The tools' text is bytes in the Windows-1252 code page. Every byte value maps to one
// character and back; the five values the code page leaves undefined map to the C1
// control characters of the same number. A character the code page cannot hold becomes '?'.
char16_t ansiToUnicode(unsigned char byte);
char ansiFromUnicode(char32_t codePoint);

QString toQString(std::string_view ansi);
std::string fromQString(const QString& text);

} // namespace runtime
