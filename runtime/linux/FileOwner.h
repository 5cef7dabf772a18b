#pragma once

#include <string>
#include <sys/stat.h>

namespace runtime::system {

// Gives `systemName` the owner and group of `status` as far as this process may: root
// keeps both, a user who is in the file's group keeps the group.
void keepOwner(const std::string& systemName, const struct stat& status);

} // namespace runtime::system
