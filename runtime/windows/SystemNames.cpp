#include "runtime/SystemNames.h"

#include <windows.h>

namespace runtime {

// The runtime hands file names to the wide API as UTF-8 turned into UTF-16, so any name
// typed in a box reaches the system whole, whatever the ANSI code page holds.
std::string systemNameFromQString(const QString& name)
{
    return name.toStdString();
}

QString systemNameToQString(const std::string& name)
{
    return QString::fromStdString(name);
}

QString systemLowerCase(const QString& text)
{
    std::wstring wide = text.toStdWString();
    ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return QString::fromStdWString(wide);
}

QString ansiCodePageToQString(std::string_view text)
{
    const auto length = static_cast<int>(text.size());
    const int wideLength = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), wideLength);
    return QString::fromStdWString(wide);
}

} // namespace runtime
