#pragma once

class LineStore;

// Sorts the lines in the line order (LineLess), in place. A large list is sorted on keys of
// its lines' first sixteen bytes, in two parts side by side; the lines' text stays where it
// is and their views are written back in order.
void SortInLineOrder(LineStore& lines);
