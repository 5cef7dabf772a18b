#include "runtime/linux/CgroupMemory.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace runtime {
namespace {

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();
// Version 1 writes "no limit" as the largest page-aligned signed number, far past any memory.
constexpr std::uint64_t NoRealLimit = std::uint64_t{1} << 62;

// The files of one version of the groups: its limit and usage, and the key of the page
// cache in its memory.stat.
struct Version {
    const char* limit;
    const char* usage;
    const char* cache;
};
constexpr Version Version1{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_cache"};
constexpr Version Version2{"memory.max", "memory.current", "file"};

// Where a hierarchy is mounted, and the group it shows at its mount point.
struct Mount {
    std::filesystem::path point;
    std::string root;
};

std::vector<std::string> wordsOf(const std::string& line)
{
    std::istringstream words(line);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

bool listHas(std::string_view list, std::string_view item)
{
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (list.substr(start, comma - start) == item)
            return true;
        start = comma + 1;
    }
    return false;
}

// The mount of cgroup2, or of the version 1 hierarchy with the memory controller. A line of
// mountinfo: ID PARENT DEVICE ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER-OPTIONS.
std::optional<Mount> memoryMount(std::string_view mountInfo, bool version2)
{
    std::istringstream lines{std::string(mountInfo)};
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = wordsOf(line);
        const auto dash = std::find(words.begin(), words.end(), "-");
        if (words.size() < 5 || words.end() - dash < 4)
            continue;
        const std::string& type = dash[1];
        if (version2 ? type == "cgroup2" : type == "cgroup" && listHas(dash[3], "memory"))
            return Mount{words[4], words[3]};
    }
    return std::nullopt;
}

// The process's group in a hierarchy. A line of /proc/self/cgroup: ID:CONTROLLERS:PATH,
// with ID 0 and no controllers for version 2.
std::optional<std::string> groupPath(std::string_view cgroups, bool version2)
{
    std::istringstream lines{std::string(cgroups)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string_view controllers =
            std::string_view(line).substr(first + 1, second - first - 1);
        if (version2 ? line.compare(0, second + 1, "0::") == 0 : listHas(controllers, "memory"))
            return line.substr(second + 1);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> numberIn(const std::string& text)
{
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return number;
}

std::optional<std::uint64_t> fileNumber(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string text;
    if (!(in >> text))
        return std::nullopt;
    return numberIn(text);
}

std::uint64_t statNumber(const std::filesystem::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string name;
    std::uint64_t number = 0;
    while (in >> name >> number)
        if (name == key)
            return number;
    return 0;
}

// The memory one group still lets its members take; a limit of "max", or none as version 1
// writes it, leaves it unlimited.
std::uint64_t groupMemoryLeft(const std::filesystem::path& group, const Version& version)
{
    const std::optional<std::uint64_t> limit = fileNumber(group / version.limit);
    const std::optional<std::uint64_t> usage = fileNumber(group / version.usage);
    if (!limit || !usage || *limit >= NoRealLimit)
        return Unlimited;
    const std::uint64_t cache = statNumber(group / "memory.stat", version.cache);
    const std::uint64_t used = *usage - std::min(*usage, cache);
    return *limit - std::min(*limit, used);
}

std::uint64_t hierarchyMemoryLeft(std::string_view mountInfo, std::string_view cgroups,
                                  bool version2)
{
    const std::optional<Mount> mount = memoryMount(mountInfo, version2);
    const std::optional<std::string> path = groupPath(cgroups, version2);
    if (!mount || !path || path->compare(0, mount->root.size(), mount->root) != 0)
        return Unlimited;
    // The path below the mount's own group, one level a name.
    const std::filesystem::path below =
        std::filesystem::path(path->substr(mount->root.size())).relative_path();
    const Version& version = version2 ? Version2 : Version1;
    std::uint64_t left = groupMemoryLeft(mount->point, version);
    std::filesystem::path group = mount->point;
    for (const std::filesystem::path& level : below) {
        group /= level;
        left = std::min(left, groupMemoryLeft(group, version));
    }
    return left;
}

} // namespace

std::uint64_t cgroupMemoryLeft(std::string_view mountInfo, std::string_view cgroups)
{
    return std::min(hierarchyMemoryLeft(mountInfo, cgroups, true),
                    hierarchyMemoryLeft(mountInfo, cgroups, false));
}

} // namespace runtime
