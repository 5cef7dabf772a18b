#pragma once

#include <string>
#include <string_view>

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

} // namespace runtime::system
