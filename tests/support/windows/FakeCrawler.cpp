// A stand-in for the crawler on Windows, copied in as Crawler.exe: records how it was
// started, one line a start, then exits. The log is %CRAWLER_LOG%, or crawler-starts.log
// in the folder it was started in. Fields, tab-separated: working directory, argument
// count, and how its window was to be shown ("hidden" for SW_HIDE).

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show)
{
    int argumentCount = 0;
    ::LocalFree(::CommandLineToArgvW(::GetCommandLineW(), &argumentCount));
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring line = std::wstring(folder) + L"\t" + std::to_wstring(argumentCount - 1) +
                              L"\t" + (show == SW_HIDE ? L"hidden" : L"shown") + L"\r\n";

    char utf8[4 * MAX_PATH] = {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    // One appending write a line, so that crawlers started side by side do not mix lines.
    wchar_t logName[MAX_PATH] = {};
    const DWORD logLength = ::GetEnvironmentVariableW(L"CRAWLER_LOG", logName, MAX_PATH);
    const HANDLE log = ::CreateFileW(
        logLength > 0 && logLength < MAX_PATH ? logName : L"crawler-starts.log", FILE_APPEND_DATA,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE || length <= 1)
        return 1;
    DWORD written = 0;
    ::WriteFile(log, utf8, static_cast<DWORD>(length - 1), &written, nullptr);
    ::CloseHandle(log);
    return 0;
}
