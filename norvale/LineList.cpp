#include "LineList.h"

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
    lines_.clear();
    lines_.reserve(lines.size());
    for (std::string& line : lines) {
        if (line.find("\r\n") == std::string::npos)
            lines_.push_back(std::move(line));
        else
            add(line);
    }
}
