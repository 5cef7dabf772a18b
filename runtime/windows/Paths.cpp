#include "runtime/Paths.h"

#include <algorithm>

namespace runtime {

std::string toSystemPath(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

} // namespace runtime
