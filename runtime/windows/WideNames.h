#pragma once

#include <string>
#include <string_view>

// The tools' file names are UTF-8; Windows' wide API takes UTF-16. These are the one
// crossing between the two, so any name a user can type reaches the system whole.
namespace runtime::system {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view utf16);

// A tool's file name as the wide API takes it: backslashes, UTF-16.
std::wstring wideSystemName(const std::string& name);

} // namespace runtime::system
