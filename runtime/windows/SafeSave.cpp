#include "runtime/SafeSave.h"

#include <cstdint>
#include <filesystem>
#include <windows.h>

namespace runtime {
namespace {

// A mutex is named after the folder, so every process that saves into it meets the same
// one. A mutex name may hold no backslash and at most MAX_PATH characters, so the name
// carries a hash of the folder's path.
std::wstring lockNameOf(const std::filesystem::path& folder)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const wchar_t character : folder.native()) {
        hash ^= static_cast<std::uint64_t>(character);
        hash *= 1099511628211u;
    }
    return L"Global\\zebrik-save-folder-" + std::to_wstring(hash);
}

} // namespace

// A user's Windows has no symbolic links of its own making: creating one needs rights a
// user lacks, and a shortcut is a file of its own.
std::string savedFileOf(const std::string& name)
{
    return name;
}

// A new file inherits the access rules of its folder, which are the user's where the folder is.
void adoptOwner(const std::string& /*aside*/, const std::string& /*target*/,
                const std::string& /*sibling*/)
{}

// MoveFileExW with MOVEFILE_WRITE_THROUGH returns only once the rename is on the disk, and
// Windows has no sync for a folder.
void syncFolderOf(const std::string& /*name*/) {}

std::intptr_t FolderLock::lock(const std::filesystem::path& folder)
{
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, lockNameOf(folder).c_str());
    if (mutex == nullptr)
        return NoLock;
    // An abandoned mutex is one whose holder died: the lock is then ours.
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return NoLock;
    }
    return reinterpret_cast<std::intptr_t>(mutex);
}

void FolderLock::unlock(std::intptr_t handle)
{
    const auto mutex = reinterpret_cast<HANDLE>(handle);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

} // namespace runtime
