#pragma once

#include <string>
#include <vector>

namespace runtime {
class ByteFile;
}

// Reads a whole import file, open at position 0, into Lines: each line as ReadUrlLine gives
// it, cut by CutAtSeparator(line, 1). A large file is read as two parts side by side, the
// second starting at a line start found past the middle. When reading fails, the lines
// read before the failure are in Lines, in file order.
void ReadImportLines(runtime::ByteFile& File, std::vector<std::string>& Lines);
