#include "runtime/windows/WideNames.h"

#include <algorithm>

namespace runtime::system {

std::wstring toWide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(
        static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
        L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

std::string fromWide(std::wstring_view utf16)
{
    if (utf16.empty())
        return {};
    const int size = static_cast<int>(utf16.size());
    std::string utf8(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size,
                                                                    nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

// Without the prefix the system refuses any path of MAX_PATH characters or more, however it
// is named, and a save's names are longer than the seed files'. With it the path goes to
// the system as it is, so it must be the full path already, with "." and ".." taken out:
// GetFullPathNameW makes it so the way the system itself would have.
std::wstring fullSystemPath(const std::wstring& name)
{
    if (name.empty() || name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\"))
        return name;
    const std::optional<std::wstring> filled = filledBy([&name](wchar_t* buffer, DWORD size) {
        return ::GetFullPathNameW(name.c_str(), size, buffer, nullptr);
    });
    if (!filled)
        return name;
    const std::wstring& full = *filled;
    // A device ("\\.\COM1") is no path to lengthen.
    if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring wideSystemName(const std::string& name)
{
    return fullSystemPath(wideShellName(name));
}

std::wstring wideShellName(const std::string& name)
{
    std::wstring wide = toWide(name);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

} // namespace runtime::system
