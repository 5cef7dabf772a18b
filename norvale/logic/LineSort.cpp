#include "norvale/logic/LineSort.h"

#include "norvale/logic/LineStore.h"
#include "runtime/HugePages.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace {

// Eight bytes from `offset` as one big-endian number, zero-padded: a smaller key means a
// smaller line, so most comparisons of a large sort never touch the text.
std::uint64_t prefixKey(std::string_view line, std::size_t offset)
{
    std::uint64_t key = 0;
    for (std::size_t index = offset; index < offset + 8; ++index)
        key = (key << 8) | (index < line.size() ? static_cast<unsigned char>(line[index]) : 0U);
    return key;
}

// A line with sixteen of its bytes as keys, its first sixteen until lines that share them
// are sorted by the next; the sorted entries give the lines back in order, so the lines
// never move one by one.
struct SortEntry {
    std::uint64_t head;
    std::uint64_t next;
    std::string_view line;
};

using SortEntries = std::span<SortEntry>::iterator;

bool keyLess(const SortEntry& left, const SortEntry& right)
{
    return left.head != right.head ? left.head < right.head : left.next < right.next;
}

// Lines that still tie after the keys from this offset are compared whole.
constexpr std::size_t LastKeyedOffset = 64;

void sortByKeysFrom(SortEntries first, SortEntries last, std::size_t offset);

// Sorts each run of entries whose keys tie by the sixteen bytes that follow, so that a run
// is read once per level instead of at every comparison of a sort.
void sortTiedRuns(SortEntries first, SortEntries last, std::size_t offset)
{
    // The lines lie scattered once sorted; asking for their next bytes this far ahead
    // lets many of them come from memory at once instead of one after another.
    constexpr std::ptrdiff_t FetchAhead = 16;
    auto fetched = first;
    for (auto run = first; run != last;) {
        const auto runEnd = std::find_if(run + 1, last, [&run](const SortEntry& entry) {
            return entry.head != run->head || entry.next != run->next;
        });
        for (; fetched != last && fetched - runEnd < FetchAhead; ++fetched)
            if (fetched->line.size() > offset + 16)
                __builtin_prefetch(fetched->line.data() + offset + 16);
        if (runEnd - run > 1)
            sortByKeysFrom(run, runEnd, offset + 16);
        run = runEnd;
    }
}

// Entries whose lines agree before `offset` are sorted by the sixteen bytes from there, and
// a short line sorts as if padded with zero bytes; lines that tie on every key they have
// are compared whole.
void sortByKeysFrom(SortEntries first, SortEntries last, std::size_t offset)
{
    // The keys from offset 0 are the ones the entries were made with; a tied run is read
    // anew, and compared whole once no line of it has bytes left to key.
    if (offset > 0) {
        const bool anyLineGoesOn = std::any_of(
            first, last, [offset](const SortEntry& entry) { return entry.line.size() > offset; });
        if (!anyLineGoesOn || offset > LastKeyedOffset) {
            std::sort(first, last, [](const SortEntry& left, const SortEntry& right) {
                return lineLess(left.line, right.line);
            });
            return;
        }
        for (auto entry = first; entry != last; ++entry)
            *entry = {prefixKey(entry->line, offset), prefixKey(entry->line, offset + 8),
                      entry->line};
    }
    std::sort(first, last, keyLess);
    sortTiedRuns(first, last, offset);
}

void sortEntries(SortEntries first, SortEntries last)
{
    sortByKeysFrom(first, last, 0);
}

// Below this many lines one thread sorts them all.
constexpr std::size_t SmallestSplitSort = std::size_t{1} << 16;
constexpr std::size_t SortSample = 1024;

// The median key of a sample parts the entries in two of about the same size, equal keys
// on one side, and the two parts are sorted side by side.
void sortEntriesSideBySide(std::span<SortEntry> entries)
{
    if (entries.size() < SmallestSplitSort) {
        sortEntries(entries.begin(), entries.end());
        return;
    }
    std::vector<SortEntry> sample;
    sample.reserve(SortSample);
    for (std::size_t taken = 0; taken < SortSample; ++taken)
        sample.push_back(entries[taken * entries.size() / SortSample]);
    const auto median = sample.begin() + SortSample / 2;
    std::nth_element(sample.begin(), median, sample.end(), keyLess);
    const SortEntry pivot = *median;
    const auto middle =
        std::partition(entries.begin(), entries.end(),
                       [&pivot](const SortEntry& entry) { return keyLess(entry, pivot); });
    runtime::runSideBySide([&] { sortEntries(middle, entries.end()); },
                           [&] { sortEntries(entries.begin(), middle); });
}

} // namespace

bool lineLess(std::string_view left, std::string_view right)
{
    // memcmp compares unsigned bytes, where std::string's char comparison would be signed.
    const std::size_t common = std::min(left.size(), right.size());
    const int order = common == 0 ? 0 : std::memcmp(left.data(), right.data(), common);
    return order != 0 ? order < 0 : left.size() < right.size();
}

void sortInLineOrder(LineStore& lines)
{
    std::vector<std::string_view>& views = lines.views();
    const std::size_t count = views.size();
    const auto storage = std::make_unique_for_overwrite<SortEntry[]>(count);
    const std::span<SortEntry> entries(storage.get(), count);
    runtime::adviseHugePages(storage.get(), count * sizeof(SortEntry));
    // Each half also first touches its own fresh memory.
    runtime::runInTwoHalves(count, SmallestSplitSort, [&](std::size_t first, std::size_t last) {
        for (std::size_t index = first; index < last; ++index) {
            const std::string_view line = views[index];
            entries[index] = {prefixKey(line, 0), prefixKey(line, 8), line};
        }
    });
    sortEntriesSideBySide(entries);
    runtime::runInTwoHalves(count, SmallestSplitSort, [&](std::size_t first, std::size_t last) {
        for (std::size_t place = first; place < last; ++place)
            views[place] = entries[place].line;
    });
}
