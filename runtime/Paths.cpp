#include "runtime/Paths.h"

#include "runtime/System.h"

#include <algorithm>

namespace runtime {
namespace {

std::string& executablePathOverride()
{
    static std::string path;
    return path;
}

} // namespace

std::string executablePath()
{
    std::string path = executablePathOverride();
    if (path.empty())
        path = system::runningExecutablePath();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void overrideExecutablePath(const std::string& path)
{
    executablePathOverride() = path;
}

} // namespace runtime
