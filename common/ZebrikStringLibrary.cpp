#include "common/ZebrikStringLibrary.h"

namespace ZebrikStringLibrary {
namespace {

int lengthOf(std::string_view text)
{
    return static_cast<int>(text.size());
}

std::string_view range(std::string_view text, int first, int last)
{
    return text.substr(static_cast<std::size_t>(first - 1),
                       static_cast<std::size_t>(last - first + 1));
}

} // namespace

std::string SubStr(std::string_view Text, int First, int Last)
{
    if (Last > lengthOf(Text))
        Last = lengthOf(Text);
    if (First >= 1 && Last >= First)
        return std::string(range(Text, First, Last));
    return {};
}

std::string SubStrEllipsis(std::string_view Text, int First, int Last)
{
    std::string result;
    assignSubStrEllipsis(result, Text, First, Last);
    return result;
}

void assignSubStrEllipsis(std::string& result, std::string_view text, int first, int last)
{
    if (last >= lengthOf(text)) {
        last = lengthOf(text);
        if (first > last)
            result.clear();
        else
            result.assign(range(text, first, last));
        return;
    }
    if (last - first >= 4) {
        const std::string_view kept = range(text, first, last - 3);
        // In one allocation at most: the range is as long as the result.
        result.reserve(kept.size() + 3);
        result.assign(kept).append("...");
        return;
    }
    result = "none";
}

} // namespace ZebrikStringLibrary
