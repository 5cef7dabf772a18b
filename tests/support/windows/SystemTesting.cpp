#include "tests/support/SystemTesting.h"

#include <stdexcept>
#include <windows.h>

namespace systemtesting {
namespace {

// A suspended copy of this program: a process that runs, or has run, and does nothing.
PROCESS_INFORMATION startSuspended()
{
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                         nullptr, &startup, &process) == 0)
        throw std::runtime_error("cannot start a process");
    ::CloseHandle(process.hThread);
    return process;
}

void end(HANDLE process)
{
    ::TerminateProcess(process, 0);
    ::WaitForSingleObject(process, INFINITE);
    ::CloseHandle(process);
}

} // namespace

const int DiskFullError = ERROR_DISK_FULL;
const int DeviceError = ERROR_GEN_FAILURE;

int currentProcessId()
{
    return static_cast<int>(::GetCurrentProcessId());
}

// The id stays unused while a handle to the ended process is open, so the handle is kept
// for the rest of the run.
int endedProcessId()
{
    const PROCESS_INFORMATION process = startSuspended();
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    return static_cast<int>(process.dwProcessId);
}

RunningProcess::RunningProcess()
{
    const PROCESS_INFORMATION process = startSuspended();
    handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
    id_ = static_cast<int>(process.dwProcessId);
}

RunningProcess::~RunningProcess()
{
    end(reinterpret_cast<HANDLE>(handle_));
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::wstring line = L"\"" + pathOf(program).wstring() + L"\"";
    for (const std::string& argument : arguments)
        line += L" \"" + pathOf(argument).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &process) == 0)
        throw std::runtime_error("cannot start " + program + ": " +
                                 std::to_string(::GetLastError()));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

std::filesystem::path pathOf(const std::string& name)
{
    return std::u8string(name.begin(), name.end());
}

std::string nameOf(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

std::string ansiCodePageText(const std::string& utf8)
{
    const auto utf8Length = static_cast<int>(utf8.size());
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), utf8Length, wide.data(), utf8Length)));
    const auto wideLength = static_cast<int>(wide.size());
    std::string ansi(2 * wide.size(), '\0');
    BOOL lost = FALSE;
    ansi.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(),
                              static_cast<int>(ansi.size()), nullptr, &lost)));
    if (lost)
        throw std::runtime_error("the ANSI code page cannot hold " + utf8);
    return ansi;
}

// The devices answer to their names in any folder.
std::vector<DeviceName> deviceNamesIn(const std::filesystem::path& /*folder*/)
{
    return {{"NUL", std::nullopt}, {"CON", std::nullopt}, {"COM1", std::nullopt}};
}

} // namespace systemtesting
