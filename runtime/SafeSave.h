#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// A name beside `target` for the old file that a replace moves out of the way, unique as
// asideName() is and told apart from it: until the new file is in, it may be the only copy
// of the file, so nothing removes it while `target` is missing.
std::string keptCopyName(const std::string& target);

// Removes the files written aside for `target`, and the old copies kept by its replaces, by
// saves whose process has ended, or by earlier saves of this process; only while `target`
// exists, since one of them may be the file's only copy. Best effort: a file that cannot be
// removed stays.
void removeAbandonedAsides(const std::string& target);

// Where `target` is missing but a save that died in the middle of its replace kept the old
// file, puts the newest such copy back and returns true.
bool restoreKeptCopy(const std::string& target);

// Readies `aside`, written to take the place of `target`, for a target that does not exist
// yet: it takes the owner and group of `sibling`, the file saved beside it, or else of the
// folder it goes into, as far as the process may set them, and `sibling`'s permissions
// when it exists, so that a file made by root in a user's folder stays the user's. A
// target that exists keeps its own (replaceFile()). On Windows a new file inherits its
// folder's access rules: nothing is changed.
void adoptOwner(const std::string& aside, const std::string& target, const std::string& sibling);

// Waits until the renames in the folder that holds `name` are on the disk.
void syncFolderOf(const std::string& name);

// The one bounded wait of a save for the programs that hold its files (a crawler reading
// the list, a scanner or an indexer looking at a file just written): every wait of the save
// on this thread ends at the latest `limit` after the save began, and no later than a cap
// that the end of the session sets. A crawler reads the list for a moment; a program that
// holds it longer is the user's to end.
class HeldFileWait {
public:
    static constexpr std::chrono::milliseconds Limit{5000};

    explicit HeldFileWait(std::chrono::milliseconds limit = Limit);
    ~HeldFileWait();
    HeldFileWait(const HeldFileWait&) = delete;
    HeldFileWait& operator=(const HeldFileWait&) = delete;

    // When the wait under way on this thread ends, or one that began now would.
    static std::chrono::steady_clock::time_point end();
    // From now on no wait of any thread lasts beyond `limit` from now.
    static void capAll(std::chrono::milliseconds limit);
    // Pauses a moment before another try and returns true, or returns false at once when the
    // wait that ends at `end` is over.
    static bool pauseBeforeRetry(std::chrono::steady_clock::time_point end);

private:
    // The innermost wait under way on this thread, or null.
    static HeldFileWait*& current();

    std::chrono::steady_clock::time_point end_;
    HeldFileWait* outer_;
};

// Runs `attempt`, which opens a file, and again while it raises 32 (a program holds the file
// without sharing it), until the HeldFileWait under way ends; then lets the error go.
void retryWhileHeld(const std::function<void()>& attempt);

// Waits, within the save's HeldFileWait, until other programs let both files be replaced,
// and then raises what still holds them back: 32 for a program that holds one open without
// sharing it for deletion, which Windows refuses to replace. Where the system replaces a
// file that is open (Linux), returns at once. A missing file is no hindrance.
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
