#include "runtime/linux/FileOwner.h"

#include <unistd.h>

namespace runtime::system {

void keepOwner(const std::string& systemName, const struct stat& status)
{
    if (::chown(systemName.c_str(), status.st_uid, status.st_gid) != 0)
        static_cast<void>(::chown(systemName.c_str(), static_cast<uid_t>(-1), status.st_gid));
}

} // namespace runtime::system
