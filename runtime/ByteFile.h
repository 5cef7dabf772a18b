#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace runtime {

// A file of one-byte records, as the tools' runtime knows it: opened by name, read and
// written in blocks at a current position, closed. Failures raise IoError; any call on a
// file that is not open raises code 103.
//
// Reads go through a buffer, so reading a byte at a time costs no system call per byte.
// A seek or a write drops the buffer, so what another process wrote since is read afresh.
// Other processes may read and write the file while it is open; nothing is locked.
class ByteFile {
public:
    // The longest system name, as each system counts it: a longer one is "Invalid filename".
    static const std::size_t MaxNameLength;

    ByteFile() = default;
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Opens an existing file for reading and writing, at position 0.
    void openExisting(const std::string& name);
    // Opens the file that `other` has open, at position 0, with a position and a buffer of
    // its own, so that two threads can read it at once.
    void openSameAs(const ByteFile& other);
    // Creates the file, or empties an existing one, and opens it for reading and writing.
    void create(const std::string& name);
    void close();
    bool isOpen() const { return handle_ != NoHandle; }

    // Moves up to `count` bytes and returns how many moved; fewer at the end of the file.
    std::size_t read(void* buffer, std::size_t count);
    // Writes all `count` bytes; a disk that fills up raises "Disk full".
    void write(const void* data, std::size_t count);
    void seek(std::int64_t offset);
    std::int64_t position() const;
    std::int64_t size() const;
    // False for a device, a pipe or anything else that is not a plain file on a disk.
    bool isRegularFile() const;
    bool eof();
    // The bytes from the current position that are already read ahead, reading more when
    // none are; empty only at the end of the file. Valid until the next call on the file.
    // Lets a caller scan a block instead of reading a byte at a time.
    std::span<const unsigned char> buffered();
    // Moves the position past `count` bytes, at most the size of the last buffered().
    void skip(std::size_t count);
    // Waits until what was written is on the disk.
    void sync();
    // For a long write, called after every few megabytes: starts putting what was written
    // since the last call on the disk, waits until what the last call started is there,
    // and lets the system's cache forget that part. The write and the disk then work side
    // by side, the cache holds a few megabytes of the file instead of all of it, and the
    // closing sync() has little left to wait for.
    void writeBehind();

private:
    enum class Opening { Existing, Create };
    static constexpr std::intptr_t NoHandle = -1;

    void open(const std::string& name, Opening opening);
    // Takes on a freshly opened handle, at position 0, with nothing read ahead or written
    // behind.
    void startOn(std::intptr_t handle, std::string systemName);
    void requireOpen() const;
    bool positionIsBuffered() const;
    void dropBuffer();
    std::size_t fillBuffer();
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t count);

    // What each system does its own way (runtime/linux/ByteFile.cpp,
    // runtime/windows/ByteFile.cpp). The calls above hold the loops and the fault points,
    // so that both systems fail at the same places. Failures raise IoError with the
    // system's code, except closeHandle(), which returns it, or 0.

    // The length of a system name as the system counts it against MaxNameLength.
    static std::size_t nameLength(const std::string& systemName);
    // Opens the file by its system name and returns the system's handle for it.
    static std::intptr_t openHandle(const std::string& systemName, Opening opening);
    // A second handle for the same open file.
    static std::intptr_t duplicateHandle(std::intptr_t handle, const std::string& systemName);
    static int closeHandle(std::intptr_t handle);
    // Moves some of `count` bytes at `offset` and returns how many; 0 only at the end of the
    // file, or for a write, on a full disk.
    std::size_t readSome(std::int64_t offset, void* buffer, std::size_t count) const;
    std::size_t writeSome(std::int64_t offset, const void* data, std::size_t count) const;
    void flushToDisk() const;
    // Starts putting the bytes from `from` to `to` on the disk without waiting for them.
    void startWriteBack(std::int64_t from, std::int64_t to) const;
    // Waits until the bytes from `from` to `to` are on the disk, and lets the cache forget
    // them.
    void finishWriteBack(std::int64_t from, std::int64_t to) const;

    // A descriptor on Linux, a HANDLE on Windows.
    std::intptr_t handle_ = NoHandle;
    std::string systemName_;
    std::int64_t position_ = 0;
    std::vector<unsigned char> buffer_;
    std::int64_t bufferOffset_ = 0;
    std::size_t bufferLength_ = 0;
    // The bytes whose way to the disk the last writeBehind() started.
    std::int64_t writingBehindFrom_ = 0;
    std::int64_t writingBehindTo_ = 0;
};

// Puts `source` in the place of `target` in one step, so a reader sees either the old
// file or the new one, never a part; the new file keeps the old one's permissions. A
// read-only target is refused, as opening it would be. The change reaches the disk with
// syncFolderOf() (SafeSave.h).
void replaceFile(const std::string& source, const std::string& target);

// Gives a file another name in the same folder; a file that already has the new name is
// not replaced but refused.
void renameFile(const std::string& source, const std::string& target);

// The size of the file in bytes, or nothing when there is no such file.
std::optional<std::int64_t> existingFileSize(const std::string& name);

// Removes a file; a missing file is no error, a read-only one is refused.
void removeFile(const std::string& name);

} // namespace runtime
