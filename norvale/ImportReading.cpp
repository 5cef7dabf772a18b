#include "norvale/ImportReading.h"

#include "norvale/ListOperations.h"
#include "runtime/ByteFile.h"
#include "runtime/HugePages.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>

namespace {

constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;

// Below this size a second reader costs more than it saves.
constexpr std::int64_t SmallestSplitSize = std::int64_t{4} << 20;
// How far past the middle a LF is looked for.
constexpr std::size_t SplitSearch = std::size_t{64} << 10;

constexpr std::size_t LongLine = std::size_t{1} << 16;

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

// Reads line after line as ReadUrlLine and the cut would, but scans the read-ahead blocks
// in place and keeps one scratch line, so a line costs one allocation.
class CutLineReader {
public:
    explicit CutLineReader(std::vector<std::string>& lines) : lines_(lines) {}

    // Reads from the file's position to `end`, which is a line start, or to the file's end.
    void read(runtime::ByteFile& file, std::int64_t end)
    {
        for (auto bytes = file.buffered(); !bytes.empty() && file.position() < end;
             bytes = file.buffered()) {
            const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
                static_cast<std::int64_t>(bytes.size()), end - file.position()));
            scan(bytes.data(), bytes.data() + count);
            file.skip(count);
        }
        if (lineStarted_)
            endLine();
    }

private:
    void scan(const unsigned char* byte, const unsigned char* end)
    {
        while (byte != end) {
            if (skipNext_) {
                skipNext_ = false;
                ++byte;
                continue;
            }
            lineStarted_ = true;
            const unsigned char* run = byte;
            while (byte != end && *byte > 32)
                ++byte;
            kept_.append(run, byte);
            if (byte == end)
                return;
            const unsigned char dropped = *byte++;
            if (dropped == CR || dropped == LF) {
                endLine();
                skipNext_ = dropped == CR;
            }
        }
    }

    void endLine()
    {
        // A long line is handed over rather than copied, so that it is never held twice.
        lines_.push_back(kept_.size() < LongLine ? CutAtSeparator(kept_, 1)
                                                 : CutAtSeparator(std::move(kept_), 1));
        kept_.clear();
        lineStarted_ = false;
    }

    std::vector<std::string>& lines_;
    std::string kept_;
    bool lineStarted_ = false;
    bool skipNext_ = false;
};

} // namespace

void ReadImportLines(runtime::ByteFile& File, std::vector<std::string>& Lines)
{
    const std::int64_t size = File.size();
    const std::int64_t middle = secondPartStart(File, size);
    // Room for lines of 32 bytes on average, so that a list of addresses rarely grows it.
    Lines.reserve(static_cast<std::size_t>(size / 32));
    runtime::adviseHugePages(Lines);
    if (middle == size) {
        CutLineReader(Lines).read(File, ToTheEnd);
        return;
    }
    std::vector<std::string> secondPart;
    std::exception_ptr secondFailure;
    runtime::runSideBySide(
        [&] {
            // A failure here still leaves the first part and this part's lines so far.
            try {
                runtime::ByteFile part;
                part.openSameAs(File);
                part.seek(middle);
                secondPart.reserve(static_cast<std::size_t>((size - middle) / 32));
                runtime::adviseHugePages(secondPart);
                CutLineReader(secondPart).read(part, ToTheEnd);
                part.close();
            } catch (...) {
                secondFailure = std::current_exception();
            }
        },
        [&] { CutLineReader(Lines).read(File, middle); });
    Lines.insert(Lines.end(), std::make_move_iterator(secondPart.begin()),
                 std::make_move_iterator(secondPart.end()));
    if (secondFailure)
        std::rethrow_exception(secondFailure);
}
