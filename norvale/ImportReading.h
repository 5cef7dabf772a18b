#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {
class ByteFile;
}

// Reads a whole import file, open at position 0, into Lines: each line as ReadUrlLine gives
// it, cut by CutAtSeparator(line, 1). A large file is read as two parts side by side, the
// second starting at a line start found past the middle. When reading fails, the lines
// read before the failure are in Lines, in file order.
//
// The lines may take at most MemoryBudget bytes; past it, std::bad_alloc is raised as the
// allocator would, before the machine runs short. Without a budget they may take half the
// memory available at the start: the editor's document and the previous list need the rest.
void ReadImportLines(runtime::ByteFile& File, std::vector<std::string>& Lines,
                     std::uint64_t MemoryBudget);
void ReadImportLines(runtime::ByteFile& File, std::vector<std::string>& Lines);
