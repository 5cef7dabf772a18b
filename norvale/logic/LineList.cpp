#include "norvale/logic/LineList.h"

#include <algorithm>

std::vector<std::string_view> splitAtLineBreaks(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t pair = text.find("\r\n"); pair != std::string_view::npos;
         pair = text.find("\r\n", start)) {
        pieces.push_back(text.substr(start, pair - start));
        start = pair + 2;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

namespace {

bool holds(const LineStore& lines, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < lines.size();
}

} // namespace

void putLine(LineStore& lines, int index, std::string_view text)
{
    if (!holds(lines, index))
        return;
    const std::vector<std::string_view> pieces = splitAtLineBreaks(text);
    const auto at = static_cast<std::size_t>(index);
    lines.insert(at + 1, {pieces.begin() + 1, pieces.end()});
    lines.set(at, pieces.front());
}

void addLine(LineStore& lines, std::string_view text)
{
    for (const std::string_view piece : splitAtLineBreaks(text))
        lines.push_back(piece);
}

void removeLine(LineStore& lines, int index)
{
    if (holds(lines, index))
        lines.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(index) + 1);
}

void removeLines(LineStore& lines, const std::vector<int>& ascending)
{
    // One pass that closes every gap, instead of one shift of the tail per line.
    std::vector<std::string_view>& views = lines.views();
    auto next = ascending.begin();
    std::size_t kept = 0;
    for (std::size_t index = 0; index < views.size(); ++index) {
        while (next != ascending.end() && *next < static_cast<int>(index))
            ++next;
        if (next != ascending.end() && *next == static_cast<int>(index)) {
            lines.forget(views[index]);
            continue;
        }
        views[kept++] = views[index];
    }
    views.resize(kept);
    lines.packIfWasteful();
}

std::string VectorLineList::get(int index) const
{
    return holds(lines_, index) ? std::string(lines_[static_cast<std::size_t>(index)])
                                : std::string();
}

void VectorLineList::put(int index, std::string_view text)
{
    putLine(lines_, index, text);
}

void VectorLineList::add(std::string_view text)
{
    addLine(lines_, text);
}

void VectorLineList::remove(int index)
{
    removeLine(lines_, index);
}

void VectorLineList::removeLines(const std::vector<int>& ascending)
{
    ::removeLines(lines_, ascending);
}

void VectorLineList::setLines(LineStore lines)
{
    lines_ = std::move(lines);
    splitLinesAtLineBreaks(lines_);
}

void VectorLineList::changeLines(const LinesChange& change, NewPairs pairs)
{
    changeLinesInPlace(lines_, change, pairs);
}

void changeLinesInPlace(LineStore& lines, const LineList::LinesChange& change,
                        LineList::NewPairs pairs)
{
    // Whatever part of the change happened stays, as it would with single edits.
    try {
        change(lines);
    } catch (...) {
        splitLinesAtLineBreaks(lines);
        throw;
    }
    if (pairs == LineList::NewPairs::Possible)
        splitLinesAtLineBreaks(lines);
}

void splitLinesAtLineBreaks(LineStore& lines)
{
    // The pieces are parts of their line's own text: nothing is copied.
    std::vector<std::string_view>& views = lines.views();
    const auto holdsPair = [](std::string_view line) {
        return line.find("\r\n") != std::string_view::npos;
    };
    const auto first = std::find_if(views.begin(), views.end(), holdsPair);
    if (first == views.end())
        return;
    std::vector<std::string_view> split(views.begin(), first);
    for (auto line = first; line != views.end(); ++line) {
        if (!holdsPair(*line)) {
            split.push_back(*line);
            continue;
        }
        for (const std::string_view piece : splitAtLineBreaks(*line))
            split.push_back(piece);
    }
    views = std::move(split);
}
