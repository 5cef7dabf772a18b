#include "runtime/windows/FileReplace.h"

#include "runtime/Errors.h"
#include "runtime/FaultInjection.h"
#include "runtime/SafeSave.h"
#include "runtime/windows/WideNames.h"

#include <algorithm>
#include <cstddef>
#include <vector>
#include <windows.h>

namespace runtime::system {
namespace {

// Not in mingw-w64's headers for every target version; Microsoft's value.
constexpr auto FileRenameInfoExClass = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Failures that last only while another program has a file the call needs: open without
// sharing (32, 33), or, for a moment after it was written, by a scanner or an indexer that
// shares nothing with a rename (5).
bool mayPass(DWORD failure)
{
    return failure == ERROR_SHARING_VIOLATION || failure == ERROR_LOCK_VIOLATION ||
           failure == ERROR_ACCESS_DENIED;
}

// Calls `attempt` until it gives anything but a failure that may pass or the save's wait is
// over, and returns its last failure, 0 for none.
template <typename Attempt>
DWORD retryWhileHeld(Attempt&& attempt)
{
    const auto end = HeldFileWait::end();
    for (;;) {
        const DWORD failure = attempt();
        if (!mayPass(failure) || !HeldFileWait::pauseBeforeRetry(end))
            return failure;
    }
}

bool exists(const std::wstring& name)
{
    return ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows before 10 version 1607, and file systems without the flags (FAT, many network
// shares), refuse a rename that asks for them.
bool isRefusedFlag(DWORD failure)
{
    return failure == ERROR_INVALID_PARAMETER || failure == ERROR_NOT_SUPPORTED ||
           failure == ERROR_INVALID_FUNCTION;
}

DWORD move(const std::wstring& source, const std::wstring& target)
{
    if (const int fault = injectedFault(SystemCall::Rename))
        return static_cast<DWORD>(fault);
    return ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0
               ? 0
               : ::GetLastError();
}

// Puts `source` in the place of `target` in one step, also while a program holds the old
// file open and shares it for deletion, which keeps reading the old file.
DWORD renameReplacing(const std::wstring& source, const std::wstring& target)
{
    if (const int fault = injectedFault(SystemCall::Rename))
        return static_cast<DWORD>(fault);
    const HANDLE file = ::CreateFileW(source.c_str(), DELETE | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                  sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), rename->FileName);
    const bool renamed = ::SetFileInformationByHandle(file, FileRenameInfoExClass, rename,
                                                      static_cast<DWORD>(buffer.size())) != 0;
    const DWORD failure = renamed ? 0 : ::GetLastError();
    ::CloseHandle(file);
    return failure;
}

// Where the one step is refused: the old file moves out of the way, to `kept`, which a
// program that shares deletion allows, and the new one in. A name of ours for the old file
// lets the next start put it back should the program die between the two.
DWORD replaceInTwoSteps(const std::wstring& source, const std::wstring& target,
                        const std::wstring& kept)
{
    const DWORD keeping = move(target, kept);
    if (keeping != 0 && keeping != ERROR_FILE_NOT_FOUND)
        return keeping;
    const DWORD failure = move(source, target);
    if (failure != 0 && !exists(target) && exists(kept))
        move(kept, target);
    return failure;
}

// The open that a replace makes of the file it replaces: it fails with 32 exactly while a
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

// A replace refused while a program holds the old file says so, rather than "File access
// denied", which would send the user to the file's permissions.
DWORD reasonOfRefusal(DWORD failure, const std::wstring& target)
{
    if (failure == ERROR_ACCESS_DENIED && replaceableOpen(target) == ERROR_SHARING_VIOLATION)
        return ERROR_SHARING_VIOLATION;
    return failure;
}

} // namespace

void putInPlace(const std::wstring& source, const std::wstring& target,
                const std::string& targetName)
{
    const std::wstring kept = wideSystemName(keptCopyName(targetName));
    bool oneStep = true;
    const DWORD failure = retryWhileHeld([&]() -> DWORD {
        if (oneStep) {
            const DWORD refusal = renameReplacing(source, target);
            if (!isRefusedFlag(refusal))
                return refusal;
            oneStep = false;
        }
        return replaceInTwoSteps(source, target, kept);
    });
    // A program that holds the old file keeps it, under the kept name, until it lets go; a
    // later save removes what is left. Without the new file in place it stays for the next
    // start to put back.
    if (exists(target))
        ::DeleteFileW(kept.c_str());
    if (failure != 0)
        raiseSystemError(static_cast<int>(reasonOfRefusal(failure, target)), targetName);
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
