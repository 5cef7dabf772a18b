#include "runtime/SafeSave.h"

#include "runtime/ByteFile.h"
#include "runtime/Errors.h"
#include "runtime/System.h"

#include <atomic>
#include <charconv>
#include <filesystem>
#include <string_view>

namespace runtime {
namespace {

// "<target>.zebrik-save-<pid>-<count>.tmp": a form no user gives a file, so that the
// clean-up never takes a user's own dated copy for a dead save's.
const std::string_view AsideMark = ".zebrik-save-";
const std::string_view AsideSuffix = ".tmp";

// The whole of `digits` as a positive number without a sign or a leading zero, or 0.
int positiveNumber(std::string_view digits)
{
    if (digits.empty() || digits.front() == '0')
        return 0;
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

// The process id in an aside name of `target`, or 0 when `name` is not one.
int asideOwner(std::string_view name, std::string_view target)
{
    if (!name.starts_with(target) || !name.substr(target.size()).starts_with(AsideMark) ||
        !name.ends_with(AsideSuffix))
        return 0;
    const std::size_t first = target.size() + AsideMark.size();
    if (name.size() < first + AsideSuffix.size())
        return 0;
    const std::string_view numbers = name.substr(first, name.size() - first - AsideSuffix.size());
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos || positiveNumber(numbers.substr(dash + 1)) == 0)
        return 0;
    return positiveNumber(numbers.substr(0, dash));
}

// The folder that holds `name` as the system tells folders apart: its full path, links
// followed as far as they lead, in the form the system compares names. Both the order of a
// pair's locks and the lock itself go by it, so two names share a lock exactly when a pair
// of them is locked once.
std::filesystem::path folderIdentityOf(const std::string& name)
{
    const std::filesystem::path given = system::folderOf(name);
    std::error_code failure;
    std::filesystem::path folder = std::filesystem::weakly_canonical(given, failure);
    if (failure)
        folder = std::filesystem::absolute(given, failure);
    return system::comparablePath(failure ? given : folder);
}

} // namespace

std::string asideName(const std::string& target)
{
    static std::atomic<unsigned> count = 0;
    return target + std::string(AsideMark) + std::to_string(system::currentProcessId()) + "-" +
           std::to_string(++count) + std::string(AsideSuffix);
}

void removeAbandonedAsides(const std::string& target)
{
    const std::string name = system::nameOf(system::pathOf(target).filename());
    const std::filesystem::path folder = system::folderOf(target);
    for (const std::filesystem::path& entry : system::fileNamesIn(folder)) {
        const int owner = asideOwner(system::nameOf(entry), name);
        if (owner > 0 && (owner == system::currentProcessId() || system::processHasEnded(owner))) {
            try {
                removeFile(system::nameOf(folder / entry));
            } catch (const Error&) {
            }
        }
    }
}

FolderLock::FolderLock(const std::string& name) : handle_(lock(folderIdentityOf(name))) {}

FolderLock::~FolderLock()
{
    if (handle_ != NoLock)
        unlock(handle_);
}

PairLock::PairLock(const std::string& name, const std::string& other)
{
    const std::filesystem::path folder = folderIdentityOf(name);
    const std::filesystem::path otherFolder = folderIdentityOf(other);
    const bool nameFirst = folder <= otherFolder;
    first_.emplace(nameFirst ? name : other);
    if (folder != otherFolder)
        second_.emplace(nameFirst ? other : name);
}

} // namespace runtime
