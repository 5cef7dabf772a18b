#pragma once

#include <string_view>

class LineStore;

// Sorts the lines in the line order (lineLess), in place. A large list is sorted on keys of
// its lines' first sixteen bytes, in two parts side by side; the lines' text stays where it
// is and their views are written back in order.
void sortInLineOrder(LineStore& lines);

// The line order of the list operations: lines compare as unsigned bytes, shorter first when
// one is a prefix of the other; there is no case folding and no trimming.
bool lineLess(std::string_view left, std::string_view right);
