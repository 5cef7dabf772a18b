#include "runtime/Errors.h"

#include <cerrno>
#include <sys/stat.h>

namespace runtime {
namespace {

bool parentFolderExists(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

IoError::IoError(int code) : Error(ioErrorText(code)), code_(code) {}

ConvertError::ConvertError(const std::string& text)
    : Error("'" + text + "' is not a valid integer value")
{}

std::string ioErrorText(int code)
{
    switch (code) {
    case IoCode::FileNotFound:
        return "File not found";
    case IoCode::InvalidFilename:
        return "Invalid filename";
    case IoCode::TooManyOpenFiles:
        return "Too many open files";
    case IoCode::AccessDenied:
        return "File access denied";
    case IoCode::ReadBeyondEnd:
        return "Read beyond end of file";
    case IoCode::DiskFull:
        return "Disk full";
    case IoCode::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int ioCodeFromErrno(int errorNumber, const std::string& path)
{
    switch (errorNumber) {
    case ENOENT:
        return parentFolderExists(path) ? IoCode::FileNotFound : IoCode::InvalidFilename;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return IoCode::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return IoCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return IoCode::AccessDenied;
    case EBUSY:
    case ETXTBSY:
        return IoCode::SharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoCode::DiskFull;
    default:
        return 1000 + errorNumber;
    }
}

void raiseFromErrno(int errorNumber, const std::string& path)
{
    throw IoError(ioCodeFromErrno(errorNumber, path));
}

} // namespace runtime
