#include "tests/support/SystemTesting.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace systemtesting {

const int DiskFullError = ENOSPC;
const int DeviceError = EIO;

int currentProcessId()
{
    return static_cast<int>(::getpid());
}

int endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<int>(child);
}

RunningProcess::RunningProcess()
{
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start a process");
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    handle_ = child;
    id_ = static_cast<int>(child);
}

RunningProcess::~RunningProcess()
{
    ::kill(static_cast<pid_t>(handle_), SIGKILL);
    ::waitpid(static_cast<pid_t>(handle_), nullptr, 0);
}

std::filesystem::path pathOf(const std::string& name)
{
    return name;
}

std::string nameOf(const std::filesystem::path& path)
{
    return path.string();
}

} // namespace systemtesting
