#include "runtime/SafeSave.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/Paths.h"
#include "runtime/System.h"
#include "runtime/linux/FileOwner.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {
namespace {

// The folder that holds `name`, opened for a sync; -1 with errno set on failure.
int openFolderOf(const std::string& name)
{
    return ::open(system::folderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

std::string savedFileOf(const std::string& name)
{
    const std::string systemName = toSystemPath(name);
    struct stat status {};
    if (::lstat(systemName.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return name;
    const std::unique_ptr<char, decltype(&std::free)> target(
        ::realpath(systemName.c_str(), nullptr), &std::free);
    if (!target)
        raiseSystemError(errno, systemName);
    return target.get();
}

void adoptOwner(const std::string& aside, const std::string& target, const std::string& sibling)
{
    struct stat status {};
    if (::stat(toSystemPath(target).c_str(), &status) == 0)
        return;
    const std::string systemAside = toSystemPath(aside);
    if (::stat(toSystemPath(sibling).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        // The owner goes first, since a change of owner clears set-id bits.
        system::keepOwner(systemAside, status);
        if (::chmod(systemAside.c_str(), status.st_mode & 0777) != 0)
            raiseSystemError(errno, systemAside);
    } else if (::stat(system::folderOf(target).c_str(), &status) == 0) {
        system::keepOwner(systemAside, status);
    }
}

void syncFolderOf(const std::string& name)
{
    const std::string folder = system::folderOf(name).string();
    raiseInjectedFault(SystemCall::Open, folder);
    const int descriptor = openFolderOf(name);
    if (descriptor < 0)
        raiseSystemError(errno, folder);
    int failure = injectedFault(SystemCall::Sync);
    if (failure == 0 && ::fsync(descriptor) != 0 && errno != EINVAL)
        failure = errno;
    const int closeFault = injectedFault(SystemCall::Close);
    if (::close(descriptor) != 0 && failure == 0 && errno != EINTR)
        failure = errno;
    if (failure == 0)
        failure = closeFault;
    if (failure != 0)
        raiseSystemError(failure, folder);
}

void awaitReplaceable(const std::string& /*name*/, const std::string& /*other*/) {}

std::intptr_t FolderLock::lock(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return NoLock;
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(descriptor);
            return NoLock;
        }
    }
    return descriptor;
}

void FolderLock::unlock(std::intptr_t handle)
{
    ::close(static_cast<int>(handle));
}

} // namespace runtime
