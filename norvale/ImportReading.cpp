#include "norvale/ImportReading.h"

#include "norvale/ListOperations.h"
#include "runtime/ByteFile.h"
#include "runtime/HugePages.h"
#include "runtime/Memory.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>

namespace {

constexpr unsigned char LF = 10;

// Below this size a second reader costs more than it saves.
constexpr std::int64_t SmallestSplitSize = std::int64_t{4} << 20;
// How far past the middle a LF is looked for.
constexpr std::size_t SplitSearch = std::size_t{64} << 10;

constexpr std::int64_t ToTheEnd = std::numeric_limits<std::int64_t>::max();

// Where the second part starts: right after the first LF past the middle, since a LF
// either ends a line or is the byte skipped after a CR that did, so a line starts after
// it. The file's size when the file is small or no LF is near the middle.
std::int64_t secondPartStart(runtime::ByteFile& file, std::int64_t size)
{
    if (size < SmallestSplitSize)
        return size;
    const std::int64_t from = size / 2;
    std::vector<unsigned char> bytes(SplitSearch);
    file.seek(from);
    bytes.resize(file.read(bytes.data(), bytes.size()));
    file.seek(0);
    const auto lineFeed = std::find(bytes.begin(), bytes.end(), LF);
    if (lineFeed == bytes.end())
        return size;
    return from + (lineFeed - bytes.begin()) + 1;
}

// The room for views the lines grow to when they have none left.
std::size_t grownCapacity(const LineStore& lines)
{
    return std::max<std::size_t>(lines.capacity() * 2, 64);
}

// Raises std::bad_alloc, as the allocator would, when keeping a line of `length` more bytes
// would take the lines past `budget`: with a new block, and with a larger vector of views
// held beside the old one while it fills.
void requireRoomForLine(const LineStore& lines, std::size_t length, std::uint64_t budget)
{
    std::uint64_t needed = lines.heldBytes() + lines.blockBytesFor(length);
    if (lines.size() == lines.capacity())
        needed += grownCapacity(lines) * sizeof(std::string_view);
    if (needed > budget)
        throw std::bad_alloc();
}

// Lines read between two looks at the progress: a few microseconds' work.
constexpr std::size_t ProgressStep = 4096;

// Reads the cut lines from the file's position to `end`, which is a line start, or to the
// file's end. Two scratch lines, as read and as cut, keep their room; a long line is handed
// over rather than copied, so that it is never held twice.
void readCutLines(runtime::ByteFile& file, std::int64_t end, std::uint64_t memoryBudget,
                  ReadingProgress& progress, LineStore& lines)
{
    std::string line;
    std::string cut;
    for (std::size_t counted = 0; file.position() < end && !file.eof(); ++counted) {
        if (counted == ProgressStep) {
            progress.lines += counted;
            counted = 0;
            if (progress.stopRequested)
                throw ReadingStopped();
        }
        ReadUrlLine(file, line);
        requireRoomForLine(lines, line.size(), memoryBudget);
        if (lines.size() == lines.capacity())
            lines.reserve(grownCapacity(lines));
        if (line.size() < LineStore::OwnBlockText) {
            CutAtSeparator(line, 1, cut);
            lines.push_back(cut);
        } else {
            lines.take(CutAtSeparator(std::move(line), 1));
        }
    }
}

// The part of `budget` for `bytes` of the file's `size`.
std::uint64_t shareOf(std::uint64_t budget, std::int64_t bytes, std::int64_t size)
{
    return static_cast<std::uint64_t>(static_cast<double>(budget) * static_cast<double>(bytes) /
                                      static_cast<double>(std::max<std::int64_t>(size, 1)));
}

} // namespace

void ReadImportLines(runtime::ByteFile& File, LineStore& Lines)
{
    ReadingProgress progress;
    ReadImportLines(File, Lines, progress, ImportMemoryBudget());
}

std::uint64_t ImportMemoryBudget()
{
    return runtime::availableMemory() / 2;
}

void ReadImportLines(runtime::ByteFile& File, LineStore& Lines, ReadingProgress& Progress,
                     std::uint64_t MemoryBudget)
{
    const std::int64_t size = File.size();
    const std::int64_t middle = secondPartStart(File, size);
    // Room for lines of 32 bytes on average, so that a list of addresses rarely grows it.
    Lines.reserve(static_cast<std::size_t>(size / 32));
    runtime::adviseHugePages(Lines.views());
    if (middle == size) {
        readCutLines(File, ToTheEnd, MemoryBudget, Progress, Lines);
        return;
    }
    LineStore secondPart;
    std::exception_ptr secondFailure;
    runtime::runSideBySide(
        [&] {
            // A failure here still leaves the first part and this part's lines so far.
            try {
                runtime::ByteFile part;
                part.openSameAs(File);
                part.seek(middle);
                secondPart.reserve(static_cast<std::size_t>((size - middle) / 32));
                runtime::adviseHugePages(secondPart.views());
                readCutLines(part, ToTheEnd, shareOf(MemoryBudget, size - middle, size), Progress,
                             secondPart);
                part.close();
            } catch (...) {
                secondFailure = std::current_exception();
            }
        },
        [&] { readCutLines(File, middle, shareOf(MemoryBudget, middle, size), Progress, Lines); });
    Lines.append(std::move(secondPart));
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}
