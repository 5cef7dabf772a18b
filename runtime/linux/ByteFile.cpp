#include "runtime/ByteFile.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/Paths.h"
#include "runtime/linux/FileOwner.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace runtime {
namespace {

int descriptorOf(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// Windows refuses write access to a read-only file even to administrators; a file whose
// permission bits grant write to nobody plays that part here, for root as well.
bool isReadOnly(const struct stat& status)
{
    return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The status of an existing file that may be written, replaced or removed; a read-only one
// is refused as opening it for writing would be.
std::optional<struct stat> changeableStatus(const std::string& systemName)
{
    struct stat status {};
    if (::stat(systemName.c_str(), &status) != 0)
        return std::nullopt;
    if (isReadOnly(status))
        raiseSystemError(EACCES, systemName);
    return status;
}

// Closes a descriptor on a thread of its own, or here when no thread can start.
void closeAside(int descriptor)
{
    try {
        std::thread([descriptor] { ::close(descriptor); }).detach();
    } catch (const std::system_error&) {
        ::close(descriptor);
    }
}

struct stat statusOf(std::intptr_t handle, const std::string& systemName)
{
    struct stat status {};
    if (::fstat(descriptorOf(handle), &status) != 0)
        raiseSystemError(errno, systemName);
    return status;
}

} // namespace

// The old platform's limit, which Linux's own of 4,095 bytes would pass.
const std::size_t ByteFile::MaxNameLength = 259;

std::size_t ByteFile::nameLength(const std::string& systemName)
{
    return systemName.size();
}

std::intptr_t ByteFile::openHandle(const std::string& systemName, Opening opening)
{
    const int flags = opening == Opening::Create ? O_RDWR | O_CREAT : O_RDWR;
    const int descriptor = ::open(systemName.c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        raiseSystemError(errno, systemName);

    struct stat status {};
    int failure = ::fstat(descriptor, &status) != 0 ? errno : 0;
    if (failure == 0 && isReadOnly(status))
        failure = EACCES;
    if (failure == 0 && opening == Opening::Create && S_ISREG(status.st_mode) &&
        ::ftruncate(descriptor, 0) != 0)
        failure = errno;
    if (failure != 0) {
        ::close(descriptor);
        raiseSystemError(failure, systemName);
    }
    return descriptor;
}

std::intptr_t ByteFile::duplicateHandle(std::intptr_t handle, const std::string& systemName)
{
    const int descriptor = ::fcntl(descriptorOf(handle), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        raiseSystemError(errno, systemName);
    return descriptor;
}

// An interrupted close has closed the descriptor all the same.
int ByteFile::closeHandle(std::intptr_t handle)
{
    return ::close(descriptorOf(handle)) != 0 && errno != EINTR ? errno : 0;
}

std::size_t ByteFile::readSome(std::int64_t offset, void* buffer, std::size_t count) const
{
    for (;;) {
        const ssize_t result = ::pread(descriptorOf(handle_), buffer, count, offset);
        if (result >= 0)
            return static_cast<std::size_t>(result);
        if (errno != EINTR)
            raiseSystemError(errno, systemName_);
    }
}

std::size_t ByteFile::writeSome(std::int64_t offset, const void* data, std::size_t count) const
{
    for (;;) {
        const ssize_t result = ::pwrite(descriptorOf(handle_), data, count, offset);
        if (result >= 0)
            return static_cast<std::size_t>(result);
        if (errno != EINTR)
            raiseSystemError(errno, systemName_);
    }
}

std::int64_t ByteFile::size() const
{
    requireOpen();
    return statusOf(handle_, systemName_).st_size;
}

bool ByteFile::isRegularFile() const
{
    requireOpen();
    return S_ISREG(statusOf(handle_, systemName_).st_mode);
}

// A device or a pipe has nothing to put on a disk.
void ByteFile::flushToDisk() const
{
    if (::fsync(descriptorOf(handle_)) != 0 && errno != EINVAL)
        raiseSystemError(errno, systemName_);
}

void ByteFile::startWriteBack(std::int64_t from, std::int64_t to) const
{
    ::sync_file_range(descriptorOf(handle_), from, to - from, SYNC_FILE_RANGE_WRITE);
}

void ByteFile::finishWriteBack(std::int64_t from, std::int64_t to) const
{
    const int descriptor = descriptorOf(handle_);
    if (::sync_file_range(descriptor, from, to - from,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
        errno != EINVAL && errno != ESPIPE)
        raiseSystemError(errno, systemName_);
    ::posix_fadvise(descriptor, from, to - from, POSIX_FADV_DONTNEED);
}

void replaceFile(const std::string& source, const std::string& target)
{
    const std::string systemSource = toSystemPath(source);
    const std::string systemTarget = toSystemPath(target);
    const auto status = changeableStatus(systemTarget);
    // The new file takes the place of the old one with its owner and the permissions the
    // user gave it; the owner goes first, since a change of owner clears set-id bits.
    if (status && S_ISREG(status->st_mode)) {
        system::keepOwner(systemSource, *status);
        if (::chmod(systemSource.c_str(), status->st_mode & 07777) != 0)
            raiseSystemError(errno, systemSource);
    }
    raiseInjectedFault(SystemCall::Rename, systemTarget);
    // Freeing a large file's blocks takes the system tens of milliseconds, paid by whoever
    // drops its last reference: held open across the rename, the old file is let go on a
    // thread of its own instead of inside the save.
    const int oldFile = status && S_ISREG(status->st_mode)
                            ? ::open(systemTarget.c_str(), O_RDONLY | O_CLOEXEC)
                            : -1;
    const int failure = ::rename(systemSource.c_str(), systemTarget.c_str()) != 0 ? errno : 0;
    if (oldFile >= 0)
        closeAside(oldFile);
    if (failure != 0)
        raiseSystemError(failure, systemTarget);
}

void renameFile(const std::string& source, const std::string& target)
{
    const std::string systemSource = toSystemPath(source);
    const std::string systemTarget = toSystemPath(target);
    raiseInjectedFault(SystemCall::Rename, systemTarget);
    if (::renameat2(AT_FDCWD, systemSource.c_str(), AT_FDCWD, systemTarget.c_str(),
                    RENAME_NOREPLACE) != 0)
        raiseSystemError(errno, systemTarget);
}

std::optional<std::int64_t> existingFileSize(const std::string& name)
{
    struct stat status {};
    if (::stat(toSystemPath(name).c_str(), &status) != 0)
        return std::nullopt;
    return status.st_size;
}

void removeFile(const std::string& name)
{
    const std::string systemName = toSystemPath(name);
    changeableStatus(systemName);
    if (::unlink(systemName.c_str()) != 0 && errno != ENOENT)
        raiseSystemError(errno, systemName);
}

} // namespace runtime
