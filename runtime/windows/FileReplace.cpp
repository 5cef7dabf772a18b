#include "runtime/windows/FileReplace.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/SafeSave.h"
#include "runtime/windows/WideNames.h"

#include <windows.h>

namespace runtime::system {
namespace {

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

void awaitReplaceable(std::initializer_list<std::wstring> names, const std::string& errorName)
{
    const DWORD failure = retryWhileHeld([&]() -> DWORD {
        for (const std::wstring& name : names)
            if (replaceableOpen(name) == ERROR_SHARING_VIOLATION)
                return ERROR_SHARING_VIOLATION;
        return 0;
    });
    if (failure != 0)
        raiseSystemError(static_cast<int>(failure), errorName);
}

} // namespace runtime::system
