#include "LineList.h"

#include <algorithm>

std::vector<std::string> splitAtLineBreaks(std::string_view text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t pair = text.find("\r\n"); pair != std::string_view::npos;
         pair = text.find("\r\n", start)) {
        pieces.emplace_back(text.substr(start, pair - start));
        start = pair + 2;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string VectorLineList::get(int index) const
{
    return holds(index) ? lines_[static_cast<std::size_t>(index)] : std::string();
}

void VectorLineList::put(int index, std::string_view text)
{
    if (!holds(index))
        return;
    std::vector<std::string> pieces = splitAtLineBreaks(text);
    const auto at = lines_.begin() + index;
    *at = std::move(pieces.front());
    lines_.insert(at + 1, std::make_move_iterator(pieces.begin() + 1),
                  std::make_move_iterator(pieces.end()));
}

void VectorLineList::add(std::string_view text)
{
    for (std::string& piece : splitAtLineBreaks(text))
        lines_.push_back(std::move(piece));
}

void VectorLineList::remove(int index)
{
    if (holds(index))
        lines_.erase(lines_.begin() + index);
}

void VectorLineList::setLines(std::vector<std::string> lines)
{
    lines_ = std::move(lines);
    splitLinesAtLineBreaks(lines_);
}

void VectorLineList::changeLines(const LinesChange& change, NewPairs pairs)
{
    changeLinesInPlace(lines_, change, pairs);
}

void changeLinesInPlace(std::vector<std::string>& lines, const LineList::LinesChange& change,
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

void splitLinesAtLineBreaks(std::vector<std::string>& lines)
{
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("\r\n") != std::string::npos;
    });
    if (first == lines.end())
        return;
    std::vector<std::string> split(std::make_move_iterator(lines.begin()),
                                   std::make_move_iterator(first));
    for (auto line = first; line != lines.end(); ++line) {
        if (line->find("\r\n") == std::string::npos) {
            split.push_back(std::move(*line));
            continue;
        }
        for (std::string& piece : splitAtLineBreaks(*line))
            split.push_back(std::move(piece));
    }
    lines = std::move(split);
}
