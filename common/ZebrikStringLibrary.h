#pragma once

#include <string>
#include <string_view>

// Range copies of single-byte text. Positions count from 1; ranges include both ends.
namespace ZebrikStringLibrary {

// Characters First to Last, with Last clamped to the text; empty when First < 1 or
// Last < First.
std::string SubStr(std::string_view Text, int First, int Last);

// Like SubStr when the range reaches the end of the text. A range that stops before the
// end has its last three characters replaced by "...", or is "none" when it holds fewer
// than five characters. First is at least 1.
std::string SubStrEllipsis(std::string_view Text, int First, int Last);
// The same into `result`, which keeps its room, so that a loop over many texts allocates
// nothing. `text` must not be a view into `result`.
void assignSubStrEllipsis(std::string& result, std::string_view text, int first, int last);

} // namespace ZebrikStringLibrary
