#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace runtime {

// What a save that must never leave a torn file needs besides the byte files: names for
// the files written aside that no other save uses at the same time, the removal of what
// saves that died left aside, and a lock that keeps the renames of concurrent saves in the
// same folder from interleaving.

// A name beside `target` for a file written aside, unique to this save among every
// process: the target's name, a mark no user gives a file, the process id, a count within
// the process and ".tmp".
std::string asideName(const std::string& target);

// The file that a save of `name` replaces: `name` itself, or where its symbolic links lead,
// so that the links stay and what they point to changes. A link that leads to no file
// raises "File not found".
std::string savedFileOf(const std::string& name);

// Removes the files written aside for `target` by saves whose process has ended, or by
// earlier saves of this process. Best effort: a file that cannot be removed stays.
void removeAbandonedAsides(const std::string& target);

// Readies `aside`, written to take the place of `target`, for a target that does not exist
// yet: it takes the owner and group of `sibling`, the file saved beside it, or else of the
// folder it goes into, as far as the process may set them, and `sibling`'s permissions
// when it exists, so that a file made by root in a user's folder stays the user's. A
// target that exists keeps its own (replaceFile()). On Windows a new file inherits its
// folder's access rules: nothing is changed.
void adoptOwner(const std::string& aside, const std::string& target, const std::string& sibling);

// Waits until the renames in the folder that holds `name` are on the disk.
void syncFolderOf(const std::string& name);

// Waits until other programs let both files be replaced, for up to five seconds, and then
// raises what still holds them back: 32 for a program that holds one open without sharing
// it for deletion, which Windows refuses to replace. A crawler reads the list for a moment;
// a program that holds it longer is the user's to end. Where the system replaces a file
// that is open (Linux), returns at once. A missing file is no hindrance.
void awaitReplaceable(const std::string& name, const std::string& other);

// Holds the folder of a file locked against the FolderLock of other processes and threads
// while it lives. Where the system cannot lock a folder, nothing is locked.
class FolderLock {
public:
    explicit FolderLock(const std::string& name);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    static constexpr std::intptr_t NoLock = -1;

    // Waits for the lock of `folder`, a full path in the form the system compares names,
    // and returns what holds it, or NoLock.
    static std::intptr_t lock(const std::filesystem::path& folder);
    static void unlock(std::intptr_t handle);

    // The locked folder's descriptor on Linux, a mutex named after it on Windows.
    std::intptr_t handle_ = NoLock;
};

// Holds the folders of two files locked, a shared folder once, and two folders in the same
// order in every process, so that two saves never wait for each other crosswise.
class PairLock {
public:
    PairLock(const std::string& name, const std::string& other);

private:
    std::optional<FolderLock> first_;
    std::optional<FolderLock> second_;
};

} // namespace runtime
