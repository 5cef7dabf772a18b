#include "runtime/SafeSave.h"

#include "runtime/ByteFile.h"
#include "runtime/Errors.h"
#include "runtime/System.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <thread>
#include <vector>

namespace runtime {
namespace {

using Clock = std::chrono::steady_clock;

// "<target>.zebrik-save-<pid>-<count>.tmp" for a new file, "<target>.zebrik-kept-..." for
// an old one moved out of the way: forms no user gives a file, so that the clean-up never
// takes a user's own dated copy for a dead save's.
const std::string_view AsideMark = ".zebrik-save-";
const std::string_view KeptMark = ".zebrik-kept-";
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

// The process id in a name of `target` with this mark, or 0 when `name` is not one.
int markedOwner(std::string_view name, std::string_view target, std::string_view mark)
{
    if (!name.starts_with(target) || !name.substr(target.size()).starts_with(mark) ||
        !name.ends_with(AsideSuffix))
        return 0;
    const std::size_t first = target.size() + mark.size();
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

std::string markedName(const std::string& target, std::string_view mark)
{
    static std::atomic<unsigned> count = 0;
    return target + std::string(mark) + std::to_string(system::currentProcessId()) + "-" +
           std::to_string(++count) + std::string(AsideSuffix);
}

bool isAbandoned(int owner)
{
    return owner > 0 && (owner == system::currentProcessId() || system::processHasEnded(owner));
}

// The names beside `target` that saves of ended processes left with one of these marks.
std::vector<std::string> abandoned(const std::string& target,
                                   std::initializer_list<std::string_view> marks)
{
    const std::string name = system::nameOf(system::pathOf(target).filename());
    const std::filesystem::path folder = system::folderOf(target);
    std::vector<std::string> names;
    for (const std::filesystem::path& entry : system::fileNamesIn(folder)) {
        const std::string entryName = system::nameOf(entry);
        if (std::any_of(marks.begin(), marks.end(), [&](std::string_view mark) {
                return isAbandoned(markedOwner(entryName, name, mark));
            }))
            names.push_back(system::nameOf(folder / entry));
    }
    return names;
}

// The latest end the session's end allows every wait, as a count of Clock's ticks.
std::atomic<Clock::rep>& capOfAllWaits()
{
    static std::atomic<Clock::rep> cap = Clock::time_point::max().time_since_epoch().count();
    return cap;
}

std::filesystem::file_time_type lastWriteOf(const std::string& name)
{
    std::error_code failure;
    return std::filesystem::last_write_time(system::pathOf(name), failure);
}

} // namespace

std::string asideName(const std::string& target)
{
    return markedName(target, AsideMark);
}

std::string keptCopyName(const std::string& target)
{
    return markedName(target, KeptMark);
}

void removeAbandonedAsides(const std::string& target)
{
    if (!existingFileSize(target))
        return;
    for (const std::string& name : abandoned(target, {AsideMark, KeptMark})) {
        try {
            removeFile(name);
        } catch (const Error&) {
        }
    }
}

bool restoreKeptCopy(const std::string& target)
{
    if (existingFileSize(target))
        return false;
    std::vector<std::string> kept = abandoned(target, {KeptMark});
    const auto newest = std::max_element(kept.begin(), kept.end(),
                                         [](const std::string& one, const std::string& other) {
                                             return lastWriteOf(one) < lastWriteOf(other);
                                         });
    if (newest == kept.end())
        return false;
    replaceFile(*newest, target);
    syncFolderOf(target);
    return true;
}

HeldFileWait::HeldFileWait(std::chrono::milliseconds limit)
    : end_(std::min(end(), Clock::now() + limit)), outer_(current())
{
    current() = this;
}

HeldFileWait::~HeldFileWait()
{
    current() = outer_;
}

HeldFileWait*& HeldFileWait::current()
{
    thread_local HeldFileWait* wait = nullptr;
    return wait;
}

Clock::time_point HeldFileWait::end()
{
    const Clock::time_point cap{Clock::duration(capOfAllWaits().load())};
    const Clock::time_point own = current() ? current()->end_ : Clock::now() + Limit;
    return std::min(own, cap);
}

void HeldFileWait::capAll(std::chrono::milliseconds limit)
{
    const Clock::rep cap = (Clock::now() + limit).time_since_epoch().count();
    Clock::rep old = capOfAllWaits().load();
    while (cap < old && !capOfAllWaits().compare_exchange_weak(old, cap)) {
    }
}

bool HeldFileWait::pauseBeforeRetry(Clock::time_point end)
{
    if (Clock::now() >= end)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
}

void retryWhileHeld(const std::function<void()>& attempt)
{
    const Clock::time_point end = HeldFileWait::end();
    for (;;) {
        try {
            attempt();
            return;
        } catch (const IoError& error) {
            if (error.code() != IoCode::SharingViolation || !HeldFileWait::pauseBeforeRetry(end))
                throw;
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
