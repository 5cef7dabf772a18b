// A stand-in for the crawler on Windows, copied in as Crawler.exe: records how it was
// started, one line a start, then exits. The log is %CRAWLER_LOG%, or crawler-starts.log
// in the folder it was started in. Fields, tab-separated: working directory, argument
// count, and how its window was to be shown ("hidden" for SW_HIDE). Where
// %CRAWLER_STYLE_LOG% names a file, it also writes there the QT_STYLE_OVERRIDE it was
// given: "unset", or "=" and the value.

#include <windows.h>

#include <string>

namespace {

std::wstring variable(const wchar_t* name, bool& isSet)
{
    wchar_t value[MAX_PATH] = {};
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    isSet = length > 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    return length < MAX_PATH ? value : L"";
}

// One appending write a line, so that crawlers started side by side do not mix lines.
bool append(const wchar_t* logName, const std::wstring& line)
{
    char utf8[4 * MAX_PATH] = {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    const HANDLE log = ::CreateFileW(logName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE || length <= 1)
        return false;
    DWORD written = 0;
    ::WriteFile(log, utf8, static_cast<DWORD>(length - 1), &written, nullptr);
    ::CloseHandle(log);
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show)
{
    int argumentCount = 0;
    ::LocalFree(::CommandLineToArgvW(::GetCommandLineW(), &argumentCount));
    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring line = std::wstring(folder) + L"\t" + std::to_wstring(argumentCount - 1) +
                              L"\t" + (show == SW_HIDE ? L"hidden" : L"shown") + L"\r\n";

    bool isSet = false;
    const std::wstring styleLog = variable(L"CRAWLER_STYLE_LOG", isSet);
    if (!styleLog.empty()) {
        const std::wstring style = variable(L"QT_STYLE_OVERRIDE", isSet);
        append(styleLog.c_str(), isSet ? L"=" + style : L"unset");
    }
    const std::wstring logName = variable(L"CRAWLER_LOG", isSet);
    return append(logName.empty() ? L"crawler-starts.log" : logName.c_str(), line) ? 0 : 1;
}
