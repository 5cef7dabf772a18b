#include "common/ZebrikStringLibrary.h"

namespace ZebrikStringLibrary {
namespace {

int lengthOf(std::string_view text)
{
    return static_cast<int>(text.size());
}

std::string copyRange(std::string_view text, int first, int last)
{
    return std::string(text.substr(static_cast<std::size_t>(first - 1),
                                   static_cast<std::size_t>(last - first + 1)));
}

} // namespace

std::string SubStr(std::string_view Text, int First, int Last)
{
    if (Last > lengthOf(Text))
        Last = lengthOf(Text);
    if (First >= 1 && Last >= First)
        return copyRange(Text, First, Last);
    return {};
}

std::string SubStrEllipsis(std::string_view Text, int First, int Last)
{
    if (Last >= lengthOf(Text)) {
        Last = lengthOf(Text);
        return First > Last ? std::string() : copyRange(Text, First, Last);
    }
    if (Last - First >= 4) {
        // Built in one allocation: the range is as long as the result.
        const int kept = Last - 3 - First + 1;
        std::string marked;
        marked.reserve(static_cast<std::size_t>(kept) + 3);
        marked.append(
            Text.substr(static_cast<std::size_t>(First - 1), static_cast<std::size_t>(kept)));
        return marked.append("...");
    }
    return "none";
}

} // namespace ZebrikStringLibrary
