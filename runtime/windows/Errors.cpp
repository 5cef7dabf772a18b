#include "runtime/Errors.h"

#include <windows.h>

namespace runtime {

// Windows' own codes are the runtime's, as its programs have always shown them: 2, 3, 4, 5
// and 32 (a file another program holds open without sharing) name the runtime's messages,
// and anything else shows as "I/O error %d" with Windows' number (123 for a name that
// holds a character Windows forbids). Only these are changed:
//   ERROR_DISK_FULL ERROR_HANDLE_DISK_FULL                                             101
int ioCodeFromSystemError(int errorNumber, const std::string& /*path*/)
{
    switch (errorNumber) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return IoCode::DiskFull;
    default:
        return errorNumber;
    }
}

} // namespace runtime
