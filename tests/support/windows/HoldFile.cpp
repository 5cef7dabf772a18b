// Another program holding a file open, as a crawler, a backup tool or an indexer does:
//   HoldFile FILE SHARING MILLISECONDS
// opens FILE for reading, sharing with others what SHARING names ("r" reading, "w" writing,
// "d" deletion, "-" nothing), writes "held" to its output once the file is open, holds it
// for MILLISECONDS and exits. When the file cannot be opened it writes "failed CODE" and
// exits with 1.

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

void say(const std::string& line)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                &written, nullptr);
}

} // namespace

int wmain(int argumentCount, wchar_t** arguments)
{
    if (argumentCount != 4)
        return 2;
    DWORD sharing = 0;
    for (const wchar_t* letter = arguments[2]; *letter != L'\0'; ++letter) {
        sharing |= *letter == L'r'   ? FILE_SHARE_READ
                   : *letter == L'w' ? FILE_SHARE_WRITE
                   : *letter == L'd' ? FILE_SHARE_DELETE
                                     : 0;
    }
    const HANDLE file = ::CreateFileW(arguments[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        say("failed " + std::to_string(::GetLastError()) + "\n");
        return 1;
    }
    say("held\n");
    ::Sleep(static_cast<DWORD>(std::wcstoul(arguments[3], nullptr, 10)));
    ::CloseHandle(file);
    return 0;
}
