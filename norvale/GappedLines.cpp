#include "norvale/GappedLines.h"

#include <algorithm>
#include <iterator>

namespace {

// A new gap takes a share of the list, so that the move it costs is paid for by many
// changes at its place.
constexpr std::size_t SmallestGap = 1024;
constexpr std::size_t GapShare = 64;

} // namespace

void GappedLines::replace(std::size_t first, std::size_t count, std::vector<std::string> lines)
{
    moveGapTo(first + count);
    // The replaced lines join the gap.
    for (std::size_t index = first; index < gapStart_; ++index)
        places_[index] = std::string();
    gapStart_ = first;
    if (lines.size() > gapLength())
        widenGap(std::max({lines.size(), SmallestGap, places_.size() / GapShare}));
    std::move(lines.begin(), lines.end(), places_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += lines.size();
}

std::vector<std::string>& GappedLines::lines()
{
    // Without a gap the lines may have been changed as a whole, and its place with them.
    if (gapLength() > 0) {
        const auto begin = places_.begin();
        places_.erase(begin + static_cast<std::ptrdiff_t>(gapStart_),
                      begin + static_cast<std::ptrdiff_t>(gapEnd_));
    }
    gapStart_ = gapEnd_ = places_.size();
    return places_;
}

void GappedLines::moveGapTo(std::size_t index)
{
    if (gapLength() == 0) {
        gapStart_ = gapEnd_ = index;
        return;
    }
    const auto at = [this](std::size_t place) {
        return places_.begin() + static_cast<std::ptrdiff_t>(place);
    };
    if (index < gapStart_) {
        std::move_backward(at(index), at(gapStart_), at(gapEnd_));
    } else {
        std::move(at(gapEnd_), at(gapEnd_ + index - gapStart_), at(gapStart_));
    }
    const std::size_t length = gapLength();
    gapStart_ = index;
    gapEnd_ = index + length;
}

void GappedLines::widenGap(std::size_t length)
{
    places_.insert(places_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), length - gapLength(),
                   std::string());
    gapEnd_ = gapStart_ + length;
}
