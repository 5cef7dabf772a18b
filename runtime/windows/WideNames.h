#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

// The tools' file names are UTF-8; Windows' wide API takes UTF-16. These are the one
// crossing between the two, so any name a user can type reaches the system whole.
namespace runtime::system {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view utf16);

// A tool's file name as the wide API takes it: the full path in the "\\?\" form, which
// reaches up to Windows' own limit of 32,767 characters, in UTF-16.
std::wstring wideSystemName(const std::string& name);

// The full path of `name` (with backslashes) in the "\\?\" form: "\\?\C:\...", or
// "\\?\UNC\server\share\..." for a network path. A device ("\\.\COM1") and a path
// already in that form stay as they are.
std::wstring fullSystemPath(const std::wstring& name);

// A program's name as the shell takes it: backslashes, UTF-16, no "\\?\" form, which
// the shell does not parse.
std::wstring wideShellName(const std::string& name);

// The text a call writes into the buffer it is given (`call(buffer, size)`), for the calls
// that answer with the text's length, or with the room they need when the buffer is too
// small, or with 0 when they fail (GetLastError() then says why).
template <typename Call>
std::optional<std::wstring> filledBy(const Call& call)
{
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = call(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0)
            return std::nullopt;
        const bool fits = length < text.size();
        text.resize(length);
        if (fits)
            return text;
    }
}

} // namespace runtime::system
