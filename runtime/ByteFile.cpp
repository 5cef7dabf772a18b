#include "runtime/ByteFile.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {
namespace {

constexpr std::size_t BufferSize = std::size_t{64} * 1024;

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
        raiseFromErrno(EACCES, systemName);
    return status;
}

// Raises what a test injected for `call`, as the system's own failure would be raised.
void raiseInjectedFault(SystemCall call, const std::string& systemName)
{
    if (const int fault = injectedFault(call))
        raiseFromErrno(fault, systemName);
}

} // namespace

ByteFile::~ByteFile()
{
    if (isOpen())
        ::close(descriptor_);
}

void ByteFile::openExisting(const std::string& name)
{
    open(name, O_RDWR, false);
}

void ByteFile::create(const std::string& name)
{
    open(name, O_RDWR | O_CREAT, true);
}

void ByteFile::openSameAs(const ByteFile& other)
{
    other.requireOpen();
    if (isOpen())
        close();
    const int descriptor = ::fcntl(other.descriptor_, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0)
        raiseFromErrno(errno, other.systemName_);
    descriptor_ = descriptor;
    systemName_ = other.systemName_;
    position_ = 0;
    dropBuffer();
}

void ByteFile::open(const std::string& name, int flags, bool truncate)
{
    if (isOpen())
        close();
    if (name.empty() || name.size() > MaxNameLength)
        throw IoError(IoCode::InvalidFilename);
    const std::string systemName = toSystemPath(name);
    raiseInjectedFault(SystemCall::Open, systemName);
    const int descriptor = ::open(systemName.c_str(), flags | O_CLOEXEC, 0666);
    if (descriptor < 0)
        raiseFromErrno(errno, systemName);

    struct stat status {};
    int failure = ::fstat(descriptor, &status) != 0 ? errno : 0;
    if (failure == 0 && isReadOnly(status))
        failure = EACCES;
    if (failure == 0 && truncate && S_ISREG(status.st_mode) && ::ftruncate(descriptor, 0) != 0)
        failure = errno;
    if (failure != 0) {
        ::close(descriptor);
        raiseFromErrno(failure, systemName);
    }

    descriptor_ = descriptor;
    systemName_ = systemName;
    position_ = 0;
    dropBuffer();
}

void ByteFile::close()
{
    requireOpen();
    const int fault = injectedFault(SystemCall::Close);
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    dropBuffer();
    if (result != 0 && errno != EINTR)
        raiseFromErrno(errno, systemName_);
    if (fault != 0)
        raiseFromErrno(fault, systemName_);
}

std::size_t ByteFile::read(void* buffer, std::size_t count)
{
    requireOpen();
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t moved = 0;
    while (moved < count) {
        if (positionIsBuffered()) {
            const auto offsetInBuffer = static_cast<std::size_t>(position_ - bufferOffset_);
            const std::size_t take = std::min(bufferLength_ - offsetInBuffer, count - moved);
            std::memcpy(out + moved, buffer_.data() + offsetInBuffer, take);
            moved += take;
            position_ += static_cast<std::int64_t>(take);
            continue;
        }
        if (count - moved >= BufferSize) {
            const std::size_t direct = readAt(position_, out + moved, count - moved);
            moved += direct;
            position_ += static_cast<std::int64_t>(direct);
            break;
        }
        if (fillBuffer() == 0)
            break;
    }
    return moved;
}

void ByteFile::write(const void* data, std::size_t count)
{
    requireOpen();
    dropBuffer();
    const auto* in = static_cast<const unsigned char*>(data);
    std::size_t written = 0;
    while (written < count) {
        raiseInjectedFault(SystemCall::Write, systemName_);
        const ssize_t result = ::pwrite(descriptor_, in + written, count - written, position_);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            raiseFromErrno(errno, systemName_);
        }
        if (result == 0)
            throw IoError(IoCode::DiskFull);
        written += static_cast<std::size_t>(result);
        position_ += result;
    }
}

void ByteFile::seek(std::int64_t offset)
{
    requireOpen();
    if (offset < 0)
        throw IoError(IoCode::NegativeSeek);
    position_ = offset;
    dropBuffer();
}

std::int64_t ByteFile::position() const
{
    requireOpen();
    return position_;
}

std::int64_t ByteFile::size() const
{
    requireOpen();
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        raiseFromErrno(errno, systemName_);
    return status.st_size;
}

bool ByteFile::isRegularFile() const
{
    requireOpen();
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        raiseFromErrno(errno, systemName_);
    return S_ISREG(status.st_mode);
}

bool ByteFile::eof()
{
    return buffered().empty();
}

std::span<const unsigned char> ByteFile::buffered()
{
    requireOpen();
    if (!positionIsBuffered())
        fillBuffer();
    const auto offsetInBuffer = static_cast<std::size_t>(position_ - bufferOffset_);
    return {buffer_.data() + offsetInBuffer, bufferLength_ - offsetInBuffer};
}

void ByteFile::skip(std::size_t count)
{
    requireOpen();
    position_ += static_cast<std::int64_t>(count);
}

void ByteFile::sync()
{
    requireOpen();
    raiseInjectedFault(SystemCall::Sync, systemName_);
    if (::fsync(descriptor_) != 0 && errno != EINVAL)
        raiseFromErrno(errno, systemName_);
}

void ByteFile::requireOpen() const
{
    if (!isOpen())
        throw IoError(IoCode::FileNotOpen);
}

bool ByteFile::positionIsBuffered() const
{
    return position_ >= bufferOffset_ &&
           position_ - bufferOffset_ < static_cast<std::int64_t>(bufferLength_);
}

void ByteFile::dropBuffer()
{
    bufferOffset_ = 0;
    bufferLength_ = 0;
}

std::size_t ByteFile::fillBuffer()
{
    buffer_.resize(BufferSize);
    bufferOffset_ = position_;
    bufferLength_ = readAt(position_, buffer_.data(), BufferSize);
    return bufferLength_;
}

std::size_t ByteFile::readAt(std::int64_t offset, void* buffer, std::size_t count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t moved = 0;
    while (moved < count) {
        const ssize_t result = ::pread(descriptor_, out + moved, count - moved,
                                       offset + static_cast<std::int64_t>(moved));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            raiseFromErrno(errno, systemName_);
        }
        if (result == 0)
            break;
        moved += static_cast<std::size_t>(result);
    }
    return moved;
}

void replaceFile(const std::string& source, const std::string& target)
{
    const std::string systemSource = toSystemPath(source);
    const std::string systemTarget = toSystemPath(target);
    const auto status = changeableStatus(systemTarget);
    // The new file takes the place of the old one with the permissions the user gave it.
    if (status && S_ISREG(status->st_mode) &&
        ::chmod(systemSource.c_str(), status->st_mode & 07777) != 0)
        raiseFromErrno(errno, systemSource);
    raiseInjectedFault(SystemCall::Rename, systemTarget);
    if (::rename(systemSource.c_str(), systemTarget.c_str()) != 0)
        raiseFromErrno(errno, systemTarget);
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
        raiseFromErrno(errno, systemName);
}

} // namespace runtime
