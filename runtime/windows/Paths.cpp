#include "runtime/Paths.h"

#include "runtime/windows/WideNames.h"

namespace runtime {

std::string toSystemPath(std::string name)
{
    return system::fromWide(system::wideSystemName(name));
}

} // namespace runtime
