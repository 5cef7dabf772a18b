#include "runtime/System.h"

#include "runtime/Paths.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace runtime::system {

std::string runningExecutablePath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

int currentProcessId()
{
    return static_cast<int>(::getpid());
}

bool processHasEnded(int processId)
{
    return ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

std::filesystem::path pathOf(const std::string& name)
{
    return toSystemPath(name);
}

std::filesystem::path comparablePath(const std::filesystem::path& path)
{
    return path;
}

std::string nameOf(const std::filesystem::path& path)
{
    return path.string();
}

std::vector<std::filesystem::path> fileNamesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename());
    return names;
}

} // namespace runtime::system
