#include "runtime/Paths.h"

#include "runtime/windows/WideNames.h"

#include <algorithm>

namespace runtime {

std::string toSystemPath(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return system::fromWide(system::fullSystemPath(system::toWide(name)));
}

} // namespace runtime
