#include "runtime/System.h"

#include "runtime/windows/WideNames.h"

#include <algorithm>
#include <cwctype>
#include <windows.h>

namespace runtime::system {

std::string runningExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return fromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

int currentProcessId()
{
    return static_cast<int>(::GetCurrentProcessId());
}

bool processHasEnded(int processId)
{
    // A process of another user may not be opened, but it runs; only a process id that
    // names nobody is refused as a wrong parameter.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

std::filesystem::path pathOf(const std::string& name)
{
    return wideSystemName(name);
}

// Windows' file systems compare names without regard to case.
std::filesystem::path comparablePath(const std::filesystem::path& path)
{
    std::wstring name = path.native();
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t character) {
        return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(character)));
    });
    return name;
}

std::string nameOf(const std::filesystem::path& path)
{
    return fromWide(path.native());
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
