#include "norvale/logic/ImportReading.h"

#include "common/ZebrikArchiveLibrary.h"
#include "common/ZebrikStringLibrary.h"
#include "norvale/logic/LineSet.h"
#include "runtime/ByteFile.h"
#include "runtime/HugePages.h"
#include "runtime/Memory.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <string>

namespace {

// Ends a reading from deep inside either part.
class ReadingStopped : public std::exception {
public:
    const char* what() const noexcept override { return "reading stopped"; }
};

bool isVisible(unsigned char byte)
{
    return byte > 32;
}

bool isSeparator(char byte)
{
    return byte == '/' || byte == '\\';
}

// The position of separator number N + 1, counting from 0, or npos when there is none.
std::size_t cutPosition(std::string_view Text, int N)
{
    int found = 0;
    for (std::size_t index = 0; index < Text.size(); ++index) {
        if (isSeparator(Text[index]) && ++found == N + 1)
            return index;
    }
    return std::string_view::npos;
}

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

// Lines read between two looks at the progress: a few microseconds' work.
constexpr std::size_t ProgressStep = 4096;
// Lines read before a part first looks whether its lines repeat; each later look waits for
// four times as many, so that all the looks together read a line four thirds of a time at most.
constexpr std::size_t FirstRepeatCheck = std::size_t{1} << 20;

// A part's cut lines as they are read, kept within the part's budget. Once its lines have
// grown to a check and a third of them or more are repeats, the part folds: each line is
// kept once, and from then on a line read again is dropped as it comes. Lines that reach the
// budget are folded whatever they repeat; only lines that still pass it once folded raise
// std::bad_alloc, as the allocator would, before the machine runs short.
class FoldingLines {
public:
    // Room for lines of 32 bytes on average of the part's `bytes`, so that a list of
    // addresses rarely grows it, but for no more views than a quarter of the budget holds.
    FoldingLines(LineStore& lines, std::int64_t bytes, std::uint64_t budget)
        : lines_(lines), budget_(budget)
    {
        lines_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(bytes) / 32, budget / 4 / sizeof(std::string_view))));
        runtime::adviseHugePages(lines_.views());
    }

    void add(std::string_view text)
    {
        keep(text, [&] { lines_.push_back(text); });
    }
    // A long text given up by its owner becomes a block of its own instead of a copy.
    void add(std::string&& text)
    {
        keep(text, [&] { lines_.take(std::move(text)); });
    }

    // Drops the lines that the other part, once folded, holds too: read on both sides of
    // the middle, each part's repeats would otherwise be held twice until the final sort.
    void dropLinesHeldBy(const FoldingLines& other)
    {
        if (!other.seen_)
            return;
        // This part's own set names lines by their places, which move here.
        seen_.reset();
        keepOnly(
            [&other](std::string_view line, std::size_t) { return !other.seen_->contains(line); });
    }

private:
    template <typename Push>
    void keep(std::string_view text, const Push& push)
    {
        if (seen_) {
            if (!seen_->insert(text, lines_.size()))
                return;
            if (bytesWith(text.size()) > budget_)
                throw std::bad_alloc();
            pushInRoom(push);
            return;
        }
        const bool overBudget = bytesWith(text.size()) > budget_;
        if (overBudget || lines_.size() >= nextCheck_) {
            if (overBudget || repeatsOften()) {
                fold();
                keep(text, push);
                return;
            }
            nextCheck_ = lines_.size() * 4;
        }
        pushInRoom(push);
    }

    template <typename Push>
    void pushInRoom(const Push& push)
    {
        if (lines_.size() == lines_.capacity())
            lines_.reserve(grownCapacity(lines_));
        push();
    }

    // What the part holds once a line of `length` more is kept: a new block, a larger vector
    // of views beside the old one while it fills, and the set of its lines, or the room a
    // fold would take for one.
    std::uint64_t bytesWith(std::size_t length) const
    {
        std::uint64_t bytes = lines_.heldBytes() + lines_.blockBytesFor(length);
        if (lines_.size() == lines_.capacity())
            bytes += grownCapacity(lines_) * sizeof(std::string_view);
        if (seen_)
            return bytes + seen_->heldBytes() + seen_->bytesToAddOne();
        return bytes + LineSet::bytesToHold(lines_.size() + 1);
    }

    bool repeatsOften() const { return estimateDistinctLines(lines_) * 3 <= lines_.size() * 2; }

    void fold()
    {
        seen_.emplace(lines_);
        keepOnly([this](std::string_view line, std::size_t place) {
            return seen_->insert(line, place);
        });
    }

    // Keeps the lines `keeps` says yes to, in their order; it is asked with the place the
    // line would get.
    template <typename Keeps>
    void keepOnly(const Keeps& keeps)
    {
        std::vector<std::string_view>& views = lines_.views();
        std::size_t kept = 0;
        for (const std::string_view line : views) {
            if (keeps(line, kept))
                views[kept++] = line;
            else
                lines_.forget(line);
        }
        views.resize(kept);
        // Folded lines are few enough that copying them is worth the text it frees.
        lines_.packIfWasteful(0);
    }

    LineStore& lines_;
    std::uint64_t budget_;
    std::size_t nextCheck_ = FirstRepeatCheck;
    std::optional<LineSet> seen_;
};

// Reads the cut lines from the file's position to `end`, which is a line start, or to the
// file's end. Two scratch lines, as read and as cut, keep their room; a long line is handed
// over rather than copied, so that it is never held twice.
void readCutLines(runtime::ByteFile& file, std::int64_t end, ReadingProgress& progress,
                  FoldingLines& lines)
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
        if (line.size() < LineStore::OwnBlockText) {
            CutAtSeparator(line, 1, cut);
            lines.add(std::string_view(cut));
        } else {
            lines.add(CutAtSeparator(std::move(line), 1));
        }
    }
}

// The part of `budget` for `bytes` of the file's `size`.
std::uint64_t shareOf(std::uint64_t budget, std::int64_t bytes, std::int64_t size)
{
    return static_cast<std::uint64_t>(static_cast<double>(budget) * static_cast<double>(bytes) /
                                      static_cast<double>(std::max<std::int64_t>(size, 1)));
}

// Both parts' lines into `lines`; a stop or the budget ends it with an exception that unwinds
// both parts.
void readParts(runtime::ByteFile& file, LineStore& lines, ReadingProgress& progress,
               std::uint64_t budget)
{
    const std::int64_t size = file.size();
    const std::int64_t middle = secondPartStart(file, size);
    if (middle == size) {
        FoldingLines whole(lines, size, budget);
        readCutLines(file, ToTheEnd, progress, whole);
        return;
    }
    LineStore secondLines;
    // Room for the whole file's lines, so that the second part's lines join them in place.
    FoldingLines first(lines, size, shareOf(budget, middle, size));
    FoldingLines second(secondLines, size - middle, shareOf(budget, size - middle, size));
    runtime::runSideBySide(
        [&] {
            runtime::ByteFile part;
            part.openSameAs(file);
            part.seek(middle);
            readCutLines(part, ToTheEnd, progress, second);
            part.close();
        },
        [&] { readCutLines(file, middle, progress, first); });
    second.dropLinesHeldBy(first);
    lines.append(std::move(secondLines));
}

} // namespace

std::string ReadUrlLine(runtime::ByteFile& File)
{
    std::string line;
    ReadUrlLine(File, line);
    return line;
}

void ReadUrlLine(runtime::ByteFile& File, std::string& Line)
{
    static const ZebrikArchiveLibrary::ByteSet visible = [] {
        ZebrikArchiveLibrary::ByteSet table{};
        for (int byte = 0; byte < 256; ++byte)
            table[static_cast<std::size_t>(byte)] = isVisible(static_cast<unsigned char>(byte));
        return table;
    }();
    ZebrikArchiveLibrary::readFilteredLine(File, visible, Line);
}

std::string CutAtSeparator(std::string Text, int N)
{
    const std::size_t position = cutPosition(Text, N);
    if (position == std::string_view::npos)
        return Text;
    return ZebrikStringLibrary::SubStrEllipsis(Text, 1, static_cast<int>(position) + 1);
}

void CutAtSeparator(std::string_view Text, int N, std::string& Cut)
{
    const std::size_t position = cutPosition(Text, N);
    if (position == std::string_view::npos)
        Cut.assign(Text);
    else
        ZebrikStringLibrary::assignSubStrEllipsis(Cut, Text, 1, static_cast<int>(position) + 1);
}

ReadingEnd readImportLines(runtime::ByteFile& file, LineStore& lines)
{
    ReadingProgress progress;
    return readImportLines(file, lines, progress, importMemoryBudget());
}

std::uint64_t importMemoryBudget()
{
    return runtime::availableMemory() / 2;
}

ReadingEnd readImportLines(runtime::ByteFile& file, LineStore& lines, ReadingProgress& progress,
                           std::uint64_t budget)
{
    try {
        readParts(file, lines, progress, budget);
        return ReadingEnd::Complete;
    } catch (const ReadingStopped&) {
        return ReadingEnd::Stopped;
    } catch (const std::bad_alloc&) {
        return ReadingEnd::OutOfMemory;
    }
}
