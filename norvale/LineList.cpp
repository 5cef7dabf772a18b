/*
 * Keeps a list of text lines in a vector, where an edit whose text holds CR LF pairs becomes
 * several lines instead of one line with a break inside. The free functions do the work on a plain
 * vector, and VectorLineList applies them to its own lines_. Single edits split their text before
 * storing it, while whole-list changes are stored first and then scanned for pairs. An index
 * outside the list is ignored by edits and reads as an empty string.
 */
#include "norvale/LineList.h"

#include <algorithm>

// The result has at least one piece: "" gives one empty piece, and "a\r\n" gives "a" and "". A CR
// or LF on its own stays in its piece.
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

namespace {

bool holds(const std::vector<std::string>& lines, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < lines.size();
}

} // namespace

void putLine(std::vector<std::string>& lines, int index, std::string_view text)
{
    if (!holds(lines, index))
        return;
    // The pieces are copies made before the list changes, so text may point into the line being
    // replaced.
    std::vector<std::string> pieces = splitAtLineBreaks(text);
    const auto at = lines.begin() + index;
    *at = std::move(pieces.front());
    lines.insert(at + 1, std::make_move_iterator(pieces.begin() + 1),
                 std::make_move_iterator(pieces.end()));
}

void addLine(std::vector<std::string>& lines, std::string_view text)
{
    for (std::string& piece : splitAtLineBreaks(text))
        lines.push_back(std::move(piece));
}

void removeLine(std::vector<std::string>& lines, int index)
{
    if (holds(lines, index))
        lines.erase(lines.begin() + index);
}

void removeLines(std::vector<std::string>& lines, const std::vector<int>& ascending)
{
    // One pass that closes every gap, instead of one shift of the tail per line.
    auto next = ascending.begin();
    std::size_t kept = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        while (next != ascending.end() && *next < static_cast<int>(index))
            ++next;
        if (next != ascending.end() && *next == static_cast<int>(index))
            continue;
        // Until a line is dropped both indexes agree, and a string must not be moved onto itself.
        if (kept != index)
            lines[kept] = std::move(lines[index]);
        ++kept;
    }
    lines.resize(kept);
}

std::string VectorLineList::get(int index) const
{
    return holds(lines_, index) ? lines_[static_cast<std::size_t>(index)] : std::string();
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
        // Splits whatever pairs says, because a change that stopped halfway may have left pairs
        // behind.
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
    // A list without pairs is left as it is, with no second vector built.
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
