#include "runtime/Paths.h"

#include <algorithm>
#include <filesystem>

namespace runtime {
namespace {

std::string& executablePathOverride()
{
    static std::string path;
    return path;
}

} // namespace

std::string toSystemPath(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string executablePath()
{
    std::string path = executablePathOverride();
    if (path.empty())
        path = std::filesystem::read_symlink("/proc/self/exe").string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void overrideExecutablePath(const std::string& path)
{
    executablePathOverride() = path;
}

} // namespace runtime
