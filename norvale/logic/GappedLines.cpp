#include "norvale/logic/GappedLines.h"

#include "runtime/HugePages.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A new gap takes a share of the list, so that the move it costs is paid for by many
// changes at its place.
constexpr std::size_t SmallestGap = 1024;
constexpr std::size_t GapShare = 64;

} // namespace

std::size_t GappedLines::placesFor(std::size_t lines)
{
    return lines + std::max(SmallestGap, lines / GapShare);
}

void GappedLines::replace(std::size_t first, std::size_t count,
                          const std::vector<std::string>& lines)
{
    moveGapTo(first + count);
    std::vector<std::string_view>& places = places_.views();
    // The replaced lines join the gap.
    for (std::size_t index = first; index < gapStart_; ++index)
        places_.forget(std::exchange(places[index], {}));
    gapStart_ = first;
    if (lines.size() > gapLength())
        widenGap(std::max({lines.size(), SmallestGap, places.size() / GapShare}));
    for (const std::string& line : lines)
        places[gapStart_++] = places_.keep(line);
    places_.packIfWasteful();
}

LineStore& GappedLines::lines()
{
    // Without a gap the lines may have been changed as a whole, and its place with them.
    std::vector<std::string_view>& places = places_.views();
    if (gapLength() > 0) {
        const auto begin = places.begin();
        places.erase(begin + static_cast<std::ptrdiff_t>(gapStart_),
                     begin + static_cast<std::ptrdiff_t>(gapEnd_));
    }
    gapStart_ = gapEnd_ = places.size();
    return places_;
}

void GappedLines::moveGapTo(std::size_t index)
{
    if (gapLength() == 0) {
        gapStart_ = gapEnd_ = index;
        return;
    }
    std::vector<std::string_view>& places = places_.views();
    const auto at = [&places](std::size_t place) {
        return places.begin() + static_cast<std::ptrdiff_t>(place);
    };
    const std::size_t length = gapLength();
    // A pack copies only what the places show, so the places the lines moved out of, now
    // the gap's, are cleared; the rest of the gap is clear already, and a key typed needs
    // no clearing of all of it.
    if (index < gapStart_) {
        std::move_backward(at(index), at(gapStart_), at(gapEnd_));
        std::fill(at(index), at(std::min(gapStart_, index + length)), std::string_view());
    } else {
        std::move(at(gapEnd_), at(gapEnd_ + index - gapStart_), at(gapStart_));
        std::fill(at(std::max(gapEnd_, index)), at(index + length), std::string_view());
    }
    gapStart_ = index;
    gapEnd_ = index + length;
}

void GappedLines::widenGap(std::size_t length)
{
    std::vector<std::string_view>& places = places_.views();
    const auto gapEnd = places.begin() + static_cast<std::ptrdiff_t>(gapEnd_);
    const std::size_t added = length - gapLength();
    if (places.size() + added > places.capacity()) {
        // The places of a long list take many megabytes, whose page faults cost more than
        // copying the places does, unless the new block has huge pages.
        std::vector<std::string_view> grown;
        grown.reserve(std::max(places.size() + added, places.capacity() + places.capacity() / 2));
        runtime::adviseHugePages(grown);
        grown.insert(grown.end(), places.begin(), gapEnd);
        grown.resize(grown.size() + added);
        grown.insert(grown.end(), gapEnd, places.end());
        places.swap(grown);
    } else {
        places.insert(gapEnd, added, std::string_view());
    }
    gapEnd_ = gapStart_ + length;
}
