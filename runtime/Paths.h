#pragma once

#include <string>

namespace runtime {

// The tools join paths with both separators; the system sees its own only: forward
// slashes on Linux, where a file name that holds a backslash is therefore out of the
// tools' reach, and on Windows backslashes, in the full path's "\\?\" form, which
// reaches past MAX_PATH to Windows' own limit.
std::string toSystemPath(std::string name);

// The full path of the running executable with backslashes as separators, the form in
// which the tools' folder helper finds the program folder.
std::string executablePath();

// Lets tests run a tool as if its executable lay elsewhere; an empty path undoes it.
void overrideExecutablePath(const std::string& path);

} // namespace runtime
