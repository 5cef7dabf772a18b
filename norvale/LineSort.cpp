#include "norvale/LineSort.h"

#include "norvale/LineStore.h"
#include "norvale/ListOperations.h"
#include "runtime/HugePages.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <cstdint>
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

struct SortEntry {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t index;
};

using SortEntries = std::span<SortEntry>::iterator;

bool keyLess(const SortEntry& left, const SortEntry& right)
{
    return left.head != right.head ? left.head < right.head : left.next < right.next;
}

// The keys alone first; only lines whose first sixteen bytes agree are then compared whole,
// within their short run, so the text is rarely looked at.
void sortEntries(SortEntries first, SortEntries last, const LineStore& lines)
{
    std::sort(first, last, keyLess);
    const auto lineLess = [&lines](const SortEntry& left, const SortEntry& right) {
        return LineLess(lines[left.index], lines[right.index]);
    };
    for (auto run = first; run != last;) {
        const auto runEnd = std::find_if(run + 1, last, [&run](const SortEntry& entry) {
            return entry.head != run->head || entry.next != run->next;
        });
        if (runEnd - run > 1)
            std::sort(run, runEnd, lineLess);
        run = runEnd;
    }
}

// Below this many lines one thread sorts them all.
constexpr std::size_t SmallestSplitSort = std::size_t{1} << 16;
constexpr std::size_t SortSample = 1024;

// The median key of a sample parts the entries in two of about the same size, equal keys
// on one side, and the two parts are sorted side by side.
void sortEntriesSideBySide(std::span<SortEntry> entries, const LineStore& lines)
{
    if (entries.size() < SmallestSplitSort) {
        sortEntries(entries.begin(), entries.end(), lines);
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
    runtime::runSideBySide([&] { sortEntries(middle, entries.end(), lines); },
                           [&] { sortEntries(entries.begin(), middle, lines); });
}

// The lines in sorted order, as the places they come from.
std::unique_ptr<std::uint32_t[]> sortedOrder(const LineStore& lines)
{
    const std::size_t count = lines.size();
    const auto storage = std::make_unique_for_overwrite<SortEntry[]>(count);
    const std::span<SortEntry> entries(storage.get(), count);
    runtime::adviseHugePages(storage.get(), count * sizeof(SortEntry));
    // Each half also first touches its own fresh memory.
    runtime::runInTwoHalves(count, SmallestSplitSort, [&](std::size_t first, std::size_t last) {
        for (std::size_t index = first; index < last; ++index)
            entries[index] = {prefixKey(lines[index], 0), prefixKey(lines[index], 8),
                              static_cast<std::uint32_t>(index)};
    });
    sortEntriesSideBySide(entries, lines);
    auto order = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    runtime::adviseHugePages(order.get(), count * sizeof(std::uint32_t));
    runtime::runInTwoHalves(count, SmallestSplitSort, [&](std::size_t first, std::size_t last) {
        for (std::size_t place = first; place < last; ++place)
            order[place] = entries[place].index;
    });
    return order;
}

} // namespace

void SortInLineOrder(LineStore& lines)
{
    const std::unique_ptr<std::uint32_t[]> order = sortedOrder(lines);
    // Each line moves to its place along the cycles of the order, so sorting needs no
    // second list of lines. The order is small enough to stay in the cache, so the next
    // place is known at once and the moves of the lines overlap.
    std::vector<std::string_view>& views = lines.views();
    for (std::size_t place = 0; place < views.size(); ++place) {
        if (order[place] == place)
            continue;
        const std::string_view held = views[place];
        for (std::size_t at = place;;) {
            const std::size_t from = order[at];
            order[at] = static_cast<std::uint32_t>(at);
            if (from == place) {
                views[at] = held;
                break;
            }
            views[at] = views[from];
            at = from;
        }
    }
}
