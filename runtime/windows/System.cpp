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

} // namespace runtime::system
