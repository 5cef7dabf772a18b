#include "norvale/logic/LineSet.h"

#include "norvale/logic/LineStore.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <new>
#include <set>

namespace {

constexpr std::size_t SmallestTable = 1024;
// An index must fit a slot with room for the empty mark.
constexpr std::size_t LargestIndex = std::numeric_limits<std::uint32_t>::max() - 1;

std::uint64_t hashOf(std::string_view line)
{
    return std::hash<std::string_view>{}(line);
}

std::size_t indexOf(std::uint32_t slot)
{
    return std::size_t{slot} - 1;
}

std::uint32_t slotOf(std::size_t index)
{
    return static_cast<std::uint32_t>(index + 1);
}

} // namespace

LineSet::LineSet(const LineStore& lines) : lines_(lines), slots_(SmallestTable, 0) {}

bool LineSet::insert(std::string_view line, std::size_t index)
{
    if (index > LargestIndex)
        throw std::bad_alloc();
    if (needsToGrow())
        grow();
    const std::uint64_t hash = hashOf(line);
    const std::size_t at = find(line, hash);
    if (slots_[at] != 0)
        return false;
    slots_[at] = slotOf(index);
    ++size_;
    return true;
}

bool LineSet::contains(std::string_view line) const
{
    return slots_[find(line, hashOf(line))] != 0;
}

std::size_t LineSet::find(std::string_view line, std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot slot = slots_[at];
        if (slot == 0 || lines_[indexOf(slot)] == line)
            return at;
    }
}

std::size_t LineSet::bytesToAddOne() const
{
    return needsToGrow() ? slots_.size() * 2 * sizeof(Slot) : 0;
}

std::size_t LineSet::bytesToHold(std::size_t lines)
{
    const std::size_t slots = std::max(SmallestTable, std::bit_ceil(lines * 2));
    // While it grows to that, the half as many slots before it are held beside.
    return (slots + slots / 2) * sizeof(Slot);
}

void LineSet::grow()
{
    std::vector<Slot> old(slots_.size() * 2, 0);
    old.swap(slots_);
    for (const Slot slot : old) {
        if (slot == 0)
            continue;
        place(hashOf(lines_[indexOf(slot)]), indexOf(slot));
    }
}

void LineSet::place(std::uint64_t hash, std::size_t index)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at] != 0)
        at = (at + 1) & mask;
    slots_[at] = slotOf(index);
}

std::size_t estimateDistinctLines(const LineStore& lines)
{
    // The k smallest of n evenly spread hashes end near k / n of the range, so the largest
    // of them tells n.
    constexpr std::size_t Kept = 512;
    std::set<std::uint64_t> smallest;
    std::uint64_t largestKept = std::numeric_limits<std::uint64_t>::max();
    for (const std::string_view line : lines) {
        const std::uint64_t hash = hashOf(line);
        if (hash >= largestKept || !smallest.insert(hash).second)
            continue;
        if (smallest.size() > Kept)
            smallest.erase(std::prev(smallest.end()));
        if (smallest.size() == Kept)
            largestKept = *smallest.rbegin();
    }
    if (smallest.size() < Kept)
        return smallest.size();
    const double range = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    return static_cast<std::size_t>(static_cast<double>(Kept - 1) * range /
                                    static_cast<double>(*smallest.rbegin()));
}
