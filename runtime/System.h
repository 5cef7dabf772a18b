#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What each system gives the runtime in its own way; runtime/linux/ and runtime/windows/
// each define all of it. Only the runtime's own files include this.
namespace runtime::system {

// The running executable's full path as the system names it.
std::string runningExecutablePath();

int currentProcessId();
// True when no process with that id runs any more.
bool processHasEnded(int processId);

// A tool's file name (its bytes as the system names files: UTF-8) as a filesystem path,
// and back.
std::filesystem::path pathOf(const std::string& name);
std::string nameOf(const std::filesystem::path& path);

// `path` in the form in which the system tells names apart: as it is on Linux, in one case
// on Windows, whose file names ignore case.
std::filesystem::path comparablePath(const std::filesystem::path& path);

// The names of what `folder` holds, without "." and ".."; as many as can be read. The
// standard library's listing of the Windows build takes no folder past MAX_PATH.
std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path& folder);

// The folder that holds the file `name`: "." for a name without one.
inline std::filesystem::path folderOf(const std::string& name)
{
    std::filesystem::path folder = pathOf(name).parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace runtime::system
