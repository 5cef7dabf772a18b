#include "runtime/System.h"
#include "runtime/windows/WideNames.h"

#include <windows.h>

namespace runtime::system {

// Without the prefix the system refuses any path of MAX_PATH characters or more, however it
// is named, and a save's names are longer than the seed files'. With it the path goes to
// the system as it is, so it must be the full path already, with "." and ".." taken out:
// GetFullPathNameW makes it so the way the system itself would have.
std::wstring fullSystemPath(const std::wstring& name)
{
    if (name.empty() || name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\"))
        return name;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0)
            return name;
        const bool fits = length < full.size();
        full.resize(length);
        if (fits)
            break;
    }
    // A device ("\\.\COM1") is no path to lengthen.
    if (full.starts_with(L"\\\\.\\") || full.starts_with(L"\\\\?\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(fullSystemPath(folder.native() + L"\\*").c_str(), FindExInfoBasic,
                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            names.emplace_back(name);
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    return names;
}

} // namespace runtime::system
