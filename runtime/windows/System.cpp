#include "runtime/System.h"

#include "runtime/Paths.h"
#include "runtime/windows/WideNames.h"

#include <algorithm>
#include <windows.h>

namespace runtime {

std::string toSystemPath(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return system::fromWide(system::fullSystemPath(system::toWide(name)));
}

namespace system {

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

std::wstring wideSystemName(const std::string& name)
{
    return toWide(toSystemPath(name));
}

std::wstring wideShellName(const std::string& name)
{
    std::wstring wide = toWide(name);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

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

std::string nameOf(const std::filesystem::path& path)
{
    return fromWide(path.native());
}

} // namespace system
} // namespace runtime
