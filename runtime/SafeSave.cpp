#include "runtime/SafeSave.h"

#include "runtime/System.h"

#include <atomic>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace runtime {
namespace {

const std::string_view AsideSuffix = ".tmp";

// The process id in "<target>.<pid>-<count>.tmp", or 0 when `name` is not such a name.
int asideOwner(std::string_view name, std::string_view target)
{
    if (name.size() <= target.size() + 1 + AsideSuffix.size() || !name.starts_with(target) ||
        name[target.size()] != '.' || !name.ends_with(AsideSuffix))
        return 0;
    const std::string_view middle =
        name.substr(target.size() + 1, name.size() - target.size() - 1 - AsideSuffix.size());
    int owner = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + middle.size(), owner);
    if (error != std::errc() || end == middle.data() + middle.size() || *end != '-')
        return 0;
    return owner;
}

} // namespace

std::string asideName(const std::string& target)
{
    static std::atomic<unsigned> count = 0;
    return target + "." + std::to_string(system::currentProcessId()) + "-" +
           std::to_string(++count) + std::string(AsideSuffix);
}

void removeAbandonedAsides(const std::string& target)
{
    const std::string name = system::nameOf(system::pathOf(target).filename());
    std::error_code ignored;
    for (const auto& entry :
         std::filesystem::directory_iterator(system::folderOf(target), ignored)) {
        const int owner = asideOwner(system::nameOf(entry.path().filename()), name);
        if (owner > 0 && (owner == system::currentProcessId() || system::processHasEnded(owner)))
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace runtime
