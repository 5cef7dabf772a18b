#include "runtime/ByteFile.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/Paths.h"

#include <algorithm>
#include <cstring>

namespace runtime {
namespace {

constexpr std::size_t BufferSize = std::size_t{64} * 1024;

} // namespace

ByteFile::~ByteFile()
{
    if (isOpen())
        closeHandle(handle_);
}

void ByteFile::openExisting(const std::string& name)
{
    open(name, Opening::Existing);
}

void ByteFile::create(const std::string& name)
{
    open(name, Opening::Create);
}

void ByteFile::open(const std::string& name, Opening opening)
{
    if (isOpen())
        close();
    if (name.empty())
        throw IoError(IoCode::InvalidFilename);
    std::string systemName = toSystemPath(name);
    if (nameLength(systemName) > MaxNameLength)
        throw IoError(IoCode::InvalidFilename);
    raiseInjectedFault(SystemCall::Open, systemName);
    const std::intptr_t handle = openHandle(systemName, opening);
    startOn(handle, std::move(systemName));
}

void ByteFile::openSameAs(const ByteFile& other)
{
    other.requireOpen();
    if (isOpen())
        close();
    startOn(duplicateHandle(other.handle_, other.systemName_), other.systemName_);
}

void ByteFile::close()
{
    requireOpen();
    const int fault = injectedFault(SystemCall::Close);
    const int failure = closeHandle(handle_);
    handle_ = NoHandle;
    dropBuffer();
    if (failure != 0)
        raiseSystemError(failure, systemName_);
    if (fault != 0)
        raiseSystemError(fault, systemName_);
}

void ByteFile::startOn(std::intptr_t handle, std::string systemName)
{
    handle_ = handle;
    systemName_ = std::move(systemName);
    position_ = 0;
    writingBehindFrom_ = 0;
    writingBehindTo_ = 0;
    dropBuffer();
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
        const std::size_t moved = writeSome(position_, in + written, count - written);
        if (moved == 0)
            throw IoError(IoCode::DiskFull);
        written += moved;
        position_ += static_cast<std::int64_t>(moved);
    }
}

void ByteFile::sync()
{
    requireOpen();
    raiseInjectedFault(SystemCall::Sync, systemName_);
    flushToDisk();
}

// A cache that fills with a long write takes pages the system must first find; a write
// that reuses the few it keeps goes at the speed of the disk, steadily.
void ByteFile::writeBehind()
{
    requireOpen();
    if (position_ > writingBehindTo_)
        startWriteBack(writingBehindTo_, position_);
    if (writingBehindTo_ > writingBehindFrom_) {
        raiseInjectedFault(SystemCall::Sync, systemName_);
        finishWriteBack(writingBehindFrom_, writingBehindTo_);
    }
    writingBehindFrom_ = writingBehindTo_;
    writingBehindTo_ = std::max(position_, writingBehindTo_);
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
    raiseInjectedFault(SystemCall::Read, systemName_);
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t moved = 0;
    while (moved < count) {
        const std::size_t read =
            readSome(offset + static_cast<std::int64_t>(moved), out + moved, count - moved);
        if (read == 0)
            break;
        moved += read;
    }
    return moved;
}

} // namespace runtime
