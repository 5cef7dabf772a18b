#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// What a save that must never leave a torn file needs besides the byte files: names for
// the files written aside that no other save uses at the same time, the removal of what
// saves that died left aside, and a lock that keeps the renames of concurrent saves in the
// same folder from interleaving.

// A name beside `target` for a file written aside, unique to this save among every
// process: the target's name, the process id, a count within the process and ".tmp".
std::string asideName(const std::string& target);

// Removes the files written aside for `target` by saves whose process has ended, or by
// earlier saves of this process. Best effort: a file that cannot be removed stays.
void removeAbandonedAsides(const std::string& target);

// Waits until the renames in the folder that holds `name` are on the disk.
void syncFolderOf(const std::string& name);

// Holds the folder of a file locked against the FolderLock of other processes and threads
// while it lives. Where the system cannot lock a folder, nothing is locked.
class FolderLock {
public:
    explicit FolderLock(const std::string& name);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    // The locked folder's descriptor on Linux, a mutex named after it on Windows.
    std::intptr_t handle_ = -1;
};

} // namespace runtime
