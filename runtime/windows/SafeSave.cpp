#include "runtime/SafeSave.h"

#include "runtime/Errors.h"
#include "runtime/System.h"
#include "runtime/windows/FileReplace.h"
#include "runtime/windows/WideNames.h"

#include <cstdint>
#include <filesystem>
#include <optional>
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

void awaitReplaceable(const std::string& name, const std::string& other)
{
    system::awaitReplaceable({system::wideSystemName(name), system::wideSystemName(other)}, name);
}

// A symbolic link (made with developer mode or by an administrator) stays and the file it
// leads to is replaced, as on Linux: a rename onto the link would replace the link.
std::string savedFileOf(const std::string& name)
{
    const std::wstring wide = system::wideSystemName(name);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return name;
    ::FindClose(search);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        found.dwReserved0 != IO_REPARSE_TAG_SYMLINK)
        return name;
    const HANDLE file =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        raiseSystemError(static_cast<int>(::GetLastError()), name);
    const std::optional<std::wstring> target =
        system::filledBy([file](wchar_t* buffer, DWORD size) {
            return ::GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED);
        });
    const DWORD failure = target ? 0 : ::GetLastError();
    ::CloseHandle(file);
    if (!target)
        raiseSystemError(static_cast<int>(failure), name);
    return system::fromWide(*target);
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
