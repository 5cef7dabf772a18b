#include "runtime/SafeSave.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/Paths.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace runtime {
namespace {

const std::string_view AsideSuffix = ".tmp";

struct FolderAndName {
    std::filesystem::path folder;
    std::string name;
};

FolderAndName splitPath(const std::string& target)
{
    const std::filesystem::path path = toSystemPath(target);
    std::filesystem::path folder = path.parent_path();
    return {folder.empty() ? std::filesystem::path(".") : folder, path.filename().string()};
}

// The process id in "<target>.<pid>-<count>.tmp", or 0 when `name` is not such a name.
pid_t asideOwner(std::string_view name, std::string_view target)
{
    if (name.size() <= target.size() + 1 + AsideSuffix.size() || !name.starts_with(target) ||
        name[target.size()] != '.' || !name.ends_with(AsideSuffix))
        return 0;
    const std::string_view middle =
        name.substr(target.size() + 1, name.size() - target.size() - 1 - AsideSuffix.size());
    pid_t owner = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), owner);
    if (error != std::errc() || end == middle.data() + middle.size() || *end != '-')
        return 0;
    return owner;
}

// The folder that holds `name`, opened for a sync or a lock; -1 with errno set on failure.
int openFolderOf(const std::string& name)
{
    return ::open(splitPath(name).folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool hasEnded(pid_t process)
{
    return process == ::getpid() || (::kill(process, 0) != 0 && errno == ESRCH);
}

} // namespace

std::string asideName(const std::string& target)
{
    static std::atomic<unsigned> count = 0;
    return target + "." + std::to_string(::getpid()) + "-" + std::to_string(++count) +
           std::string(AsideSuffix);
}

void removeAbandonedAsides(const std::string& target)
{
    const auto [folder, name] = splitPath(target);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const pid_t owner = asideOwner(entry.path().filename().string(), name);
        if (owner > 0 && hasEnded(owner))
            std::filesystem::remove(entry.path(), ignored);
    }
}

void syncFolderOf(const std::string& name)
{
    const std::string folder = splitPath(name).folder.string();
    if (const int fault = injectedFault(SystemCall::Open))
        raiseFromErrno(fault, folder);
    const int descriptor = openFolderOf(name);
    if (descriptor < 0)
        raiseFromErrno(errno, folder);
    int failure = injectedFault(SystemCall::Sync);
    if (failure == 0 && ::fsync(descriptor) != 0 && errno != EINVAL)
        failure = errno;
    const int closeFault = injectedFault(SystemCall::Close);
    if (::close(descriptor) != 0 && failure == 0 && errno != EINTR)
        failure = errno;
    if (failure == 0)
        failure = closeFault;
    if (failure != 0)
        raiseFromErrno(failure, folder);
}

FolderLock::FolderLock(const std::string& name)
{
    descriptor_ = openFolderOf(name);
    if (descriptor_ < 0)
        return;
    while (::flock(descriptor_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(descriptor_);
            descriptor_ = -1;
            return;
        }
    }
}

FolderLock::~FolderLock()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

} // namespace runtime
