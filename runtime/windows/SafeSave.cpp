#include "runtime/SafeSave.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/System.h"
#include "runtime/windows/FileReplace.h"
#include "runtime/windows/WideNames.h"

#include <cstdint>
#include <cwctype>
#include <filesystem>
#include <windows.h>

namespace runtime {
namespace {

// A mutex is named after the folder, so every process that saves into it meets the same
// one. Windows' names ignore case, and a mutex name may hold no backslash and at most
// MAX_PATH characters, so the name carries a hash of the folder's full path.
std::wstring lockNameOf(const std::string& name)
{
    const std::filesystem::path given = system::folderOf(name);
    std::error_code failure;
    std::filesystem::path folder = std::filesystem::absolute(given, failure);
    if (failure)
        folder = given;
    std::uint64_t hash = 14695981039346656037u;
    for (const wchar_t character : folder.native()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(static_cast<wint_t>(character)));
        hash *= 1099511628211u;
    }
    return L"Global\\zebrik-save-folder-" + std::to_wstring(hash);
}

// How long a save waits for a program that holds a seed file, and how often it looks.
constexpr ULONGLONG HeldFileWait = 5000;
constexpr DWORD HeldFilePause = 50;

// Failures that last only while another program holds a file the call needs: open without
// sharing (32, 33), or so that the replace cannot move the old or the new file (1175, 1176,
// which leave both names as they were).
bool isHeldFile(DWORD failure)
{
    return failure == ERROR_SHARING_VIOLATION || failure == ERROR_LOCK_VIOLATION ||
           failure == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

// Calls `attempt` until it gives anything but a held file's failure or the wait is over, and
// returns its last failure, 0 for none.
template <typename Attempt>
DWORD retryWhileHeld(Attempt&& attempt)
{
    const ULONGLONG deadline = ::GetTickCount64() + HeldFileWait;
    for (;;) {
        const DWORD failure = attempt();
        if (!isHeldFile(failure) || ::GetTickCount64() >= deadline)
            return failure;
        ::Sleep(HeldFilePause);
    }
}

bool exists(const std::wstring& name)
{
    return ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The open that ReplaceFileW makes of the file it replaces: it fails with 32 exactly while a
// program holds the file without sharing reading and deletion.
DWORD replaceableOpen(const std::wstring& name)
{
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ | DELETE | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(file);
    return 0;
}

} // namespace

namespace system {

// A rename onto a file that another program has open is refused, whatever it shares;
// ReplaceFileW instead moves the old file aside, which a program that shares deletion
// allows, and the new one in. The old one goes to a name of ours rather than to one the
// system picks, so that whatever way the replace ends, every file is where we know.
void putInPlace(const std::wstring& source, const std::wstring& target,
                const std::string& targetName)
{
    const std::wstring backup = wideSystemName(asideName(targetName));
    DWORD failure = retryWhileHeld([&]() -> DWORD {
        if (const int fault = injectedFault(SystemCall::Rename))
            return static_cast<DWORD>(fault);
        return ::ReplaceFileW(target.c_str(), source.c_str(), backup.c_str(),
                              REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                              nullptr, nullptr) != 0
                   ? 0
                   : ::GetLastError();
    });
    // With no old file there is nothing to replace; a replace that took the old file away
    // but could not move the new one in has left it under its own name (1176 and 1177):
    // either way the new file is moved in, never left aside.
    const bool placeFree = failure == ERROR_FILE_NOT_FOUND ||
                           failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
                           failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    if (placeFree && !exists(target)) {
        failure = retryWhileHeld([&]() -> DWORD {
            return ::MoveFileExW(source.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
                       ? 0
                       : ::GetLastError();
        });
        // The old file goes back rather than leave no file at all.
        if (failure != 0 && exists(backup))
            ::MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    // A program that holds the old file keeps it, under this name, until it lets go; a
    // later save removes what is left.
    ::DeleteFileW(backup.c_str());
    if (failure != 0)
        raiseSystemError(static_cast<int>(failure), targetName);
}

} // namespace system

void awaitReplaceable(const std::string& name, const std::string& other)
{
    const std::wstring names[] = {system::wideSystemName(name), system::wideSystemName(other)};
    const DWORD failure = retryWhileHeld([&]() -> DWORD {
        for (const std::wstring& wide : names)
            if (replaceableOpen(wide) == ERROR_SHARING_VIOLATION)
                return ERROR_SHARING_VIOLATION;
        return 0;
    });
    if (failure != 0)
        raiseSystemError(static_cast<int>(failure), name);
}

// A symbolic link (made with developer mode or by an administrator) stays and the file it
// leads to is replaced, as on Linux: ReplaceFileW given the link would replace the link.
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
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            file, target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
        const DWORD failure = length == 0 ? ::GetLastError() : 0;
        if (length == 0 || length < target.size()) {
            ::CloseHandle(file);
            if (failure != 0)
                raiseSystemError(static_cast<int>(failure), name);
            target.resize(length);
            return system::fromWide(target);
        }
        target.resize(length);
    }
}

// Windows has no sync for a folder: NTFS logs its renames itself.
void syncFolderOf(const std::string& /*name*/) {}

FolderLock::FolderLock(const std::string& name)
{
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, lockNameOf(name).c_str());
    if (mutex == nullptr)
        return;
    // An abandoned mutex is one whose holder died: the lock is then ours.
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FolderLock::~FolderLock()
{
    if (handle_ == -1)
        return;
    const auto mutex = reinterpret_cast<HANDLE>(handle_);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

} // namespace runtime
