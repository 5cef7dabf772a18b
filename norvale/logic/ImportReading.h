#pragma once

#include "norvale/logic/LineStore.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {
class ByteFile;
}

// The next line of the file with every byte up to 32 (blanks and control bytes) left out.
std::string ReadUrlLine(runtime::ByteFile& File);
// The same into Line, whose room is kept from line to line.
void ReadUrlLine(runtime::ByteFile& File, std::string& Line);

// Text cut at its separator number N + 1 ("/" and "\" alike) with SubStrEllipsis; a text
// with fewer separators is returned unchanged.
std::string CutAtSeparator(std::string Text, int N);
// The same into Cut, whose room is kept from line to line.
void CutAtSeparator(std::string_view Text, int N, std::string& Cut);

// Reads a whole import file, open at position 0, into `lines`: each line as ReadUrlLine gives
// it, cut by CutAtSeparator(line, 1). A large file is read as two parts side by side, the
// second starting at a line start found past the middle.
//
// Lines that repeat often may be folded while they are read: each kept once, in no set
// order. Sorted and freed of repeats, the lines are then the same as if every line had been
// kept, in file order. Unless the reading is complete, what `lines` hold is unspecified.
//
// The lines may take at most `budget` bytes; when they pass it even folded, the reading
// ends out of memory, before the machine runs short. It counts its lines in `progress` as it
// goes and ends stopped once a stop is requested there. A read error raises the runtime's.
struct ReadingProgress {
    std::atomic<std::size_t> lines = 0;
    std::atomic<bool> stopRequested = false;
};

enum class ReadingEnd { Complete, Stopped, OutOfMemory };

ReadingEnd readImportLines(runtime::ByteFile& file, LineStore& lines, ReadingProgress& progress,
                           std::uint64_t budget);
// The same with no one watching and importMemoryBudget().
ReadingEnd readImportLines(runtime::ByteFile& file, LineStore& lines);

// What an import's lines may take: half the memory available now, since the editor's
// document and the previous list need the other half.
std::uint64_t importMemoryBudget();
