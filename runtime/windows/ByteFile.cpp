#include "runtime/ByteFile.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/windows/FileReplace.h"
#include "runtime/windows/WideNames.h"

#include <algorithm>
#include <windows.h>

namespace runtime {
namespace {

// One ReadFile or WriteFile moves at most a DWORD's worth of bytes.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void raiseLastError(const std::string& systemName)
{
    raiseSystemError(static_cast<int>(::GetLastError()), systemName);
}

// Windows itself refuses a read-only file to a writer, but wine run by root does not, so
// the attribute is checked here before anything is changed.
void refuseReadOnly(DWORD attributes, const std::string& systemName)
{
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        raiseSystemError(ERROR_ACCESS_DENIED, systemName);
}

OVERLAPPED at(std::int64_t offset)
{
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return overlapped;
}

BY_HANDLE_FILE_INFORMATION informationOf(std::intptr_t handle, const std::string& systemName)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileInformationByHandle(handleOf(handle), &information) == 0)
        raiseLastError(systemName);
    return information;
}

} // namespace

// Windows' own limit for a full path in the "\\?\" form, which system names are, counted in
// UTF-16 units; past it Windows would refuse the name with a code of its own.
const std::size_t ByteFile::MaxNameLength = 32766;

std::size_t ByteFile::nameLength(const std::string& systemName)
{
    return system::toWide(systemName).size();
}

// Others may read, write, rename and remove the file while it is open, as on Linux.
std::intptr_t ByteFile::openHandle(const std::string& systemName, Opening opening)
{
    const HANDLE handle = ::CreateFileW(
        system::toWide(systemName).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        opening == Opening::Create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        raiseLastError(systemName);

    BY_HANDLE_FILE_INFORMATION information{};
    DWORD failure = ::GetFileInformationByHandle(handle, &information) == 0 ? ::GetLastError() : 0;
    if (failure == 0 && (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        failure = ERROR_ACCESS_DENIED;
    if (failure == 0 && opening == Opening::Create && ::SetEndOfFile(handle) == 0)
        failure = ::GetLastError();
    if (failure != 0) {
        ::CloseHandle(handle);
        raiseSystemError(static_cast<int>(failure), systemName);
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

// The copy shares the file's system position, which neither uses: every read and write
// names its own offset.
std::intptr_t ByteFile::duplicateHandle(std::intptr_t handle, const std::string& systemName)
{
    HANDLE copy = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (::DuplicateHandle(process, handleOf(handle), process, &copy, 0, FALSE,
                          DUPLICATE_SAME_ACCESS) == 0)
        raiseLastError(systemName);
    return reinterpret_cast<std::intptr_t>(copy);
}

int ByteFile::closeHandle(std::intptr_t handle)
{
    return ::CloseHandle(handleOf(handle)) != 0 ? 0 : static_cast<int>(::GetLastError());
}

std::size_t ByteFile::readSome(std::int64_t offset, void* buffer, std::size_t count) const
{
    OVERLAPPED overlapped = at(offset);
    DWORD read = 0;
    if (::ReadFile(handleOf(handle_), buffer, static_cast<DWORD>(std::min(count, LargestTransfer)),
                   &read, &overlapped) == 0) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        raiseLastError(systemName_);
    }
    return read;
}

std::size_t ByteFile::writeSome(std::int64_t offset, const void* data, std::size_t count) const
{
    OVERLAPPED overlapped = at(offset);
    DWORD written = 0;
    if (::WriteFile(handleOf(handle_), data, static_cast<DWORD>(std::min(count, LargestTransfer)),
                    &written, &overlapped) == 0)
        raiseLastError(systemName_);
    return written;
}

std::int64_t ByteFile::size() const
{
    requireOpen();
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handleOf(handle_), &size) == 0)
        raiseLastError(systemName_);
    return size.QuadPart;
}

bool ByteFile::isRegularFile() const
{
    requireOpen();
    return ::GetFileType(handleOf(handle_)) == FILE_TYPE_DISK &&
           (informationOf(handle_, systemName_).dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void ByteFile::flushToDisk() const
{
    if (::FlushFileBuffers(handleOf(handle_)) == 0)
        raiseLastError(systemName_);
}

// Windows has no call that starts the write-back without waiting for it; the closing
// sync() puts the whole file on the disk.
void ByteFile::startWriteBack(std::int64_t /*from*/, std::int64_t /*to*/) const {}

void ByteFile::finishWriteBack(std::int64_t /*from*/, std::int64_t /*to*/) const {}

// The new file takes the place of the old one with the old one's attributes.
void replaceFile(const std::string& source, const std::string& target)
{
    const std::wstring wideSource = system::wideSystemName(source);
    const std::wstring wideTarget = system::wideSystemName(target);
    const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
    refuseReadOnly(attributes, target);
    constexpr DWORD Kept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & Kept;
    if (::SetFileAttributesW(wideSource.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL) == 0)
        raiseLastError(source);
    system::putInPlace(wideSource, wideTarget, target);
}

void renameFile(const std::string& source, const std::string& target)
{
    const std::wstring wideTarget = system::wideSystemName(target);
    raiseInjectedFault(SystemCall::Rename, target);
    if (::MoveFileExW(system::wideSystemName(source).c_str(), wideTarget.c_str(),
                      MOVEFILE_WRITE_THROUGH) == 0)
        raiseLastError(target);
}

std::optional<std::int64_t> existingFileSize(const std::string& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(system::wideSystemName(name).c_str(), GetFileExInfoStandard,
                               &data) == 0)
        return std::nullopt;
    return static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
}

void removeFile(const std::string& name)
{
    const std::wstring wideName = system::wideSystemName(name);
    refuseReadOnly(::GetFileAttributesW(wideName.c_str()), name);
    if (::DeleteFileW(wideName.c_str()) == 0) {
        const DWORD failure = ::GetLastError();
        if (failure != ERROR_FILE_NOT_FOUND && failure != ERROR_PATH_NOT_FOUND)
            raiseSystemError(static_cast<int>(failure), name);
    }
}

} // namespace runtime
