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

//   ENOENT                      2, or 3 when a folder on the way is missing
//   ENOTDIR ENAMETOOLONG EINVAL ELOOP  3
//   EMFILE ENFILE               4
//   EACCES EPERM EROFS EISDIR   5
//   EBUSY ETXTBSY               32 (the file is in use)
//   ENOSPC EDQUOT EFBIG         101
//   anything else               1000 + errno, shown as "I/O error %d", clear of the
//                               runtime's own codes
int ioCodeFromSystemError(int errorNumber, const std::string& path)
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

} // namespace runtime
