#include "norvale/ListOperations.h"

#include "common/ZebrikArchiveLibrary.h"
#include "common/ZebrikStringLibrary.h"
#include "norvale/ImportReading.h"
#include "norvale/LineList.h"
#include "norvale/SeedFiles.h"
#include "runtime/ByteFile.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace {

bool isVisible(unsigned char byte)
{
    return byte > 32;
}

bool isSeparator(char byte)
{
    return byte == '/' || byte == '\\';
}

// Eight bytes from `offset` as one big-endian number, zero-padded: a smaller key means a
// smaller line, so most comparisons of a large sort never touch the strings.
std::uint64_t prefixKey(const std::string& line, std::size_t offset)
{
    std::uint64_t key = 0;
    for (std::size_t index = offset; index < offset + 8; ++index)
        key = (key << 8) | (index < line.size() ? static_cast<unsigned char>(line[index]) : 0U);
    return key;
}

struct SortEntry {
    std::uint64_t head;
    std::uint64_t next;
    std::uint32_t index;
};

using SortEntries = std::span<SortEntry>::iterator;

bool keyLess(const SortEntry& left, const SortEntry& right)
{
    return left.head != right.head ? left.head < right.head : left.next < right.next;
}

// The keys alone first; only lines whose first sixteen bytes agree are then compared whole,
// within their short run, so the strings are rarely looked at.
void sortEntries(SortEntries first, SortEntries last, const std::vector<std::string>& lines)
{
    std::sort(first, last, keyLess);
    const auto lineLess = [&lines](const SortEntry& left, const SortEntry& right) {
        return LineLess(lines[left.index], lines[right.index]);
    };
    for (auto run = first; run != last;) {
        const auto runEnd = std::find_if(run + 1, last, [&run](const SortEntry& entry) {
            return entry.head != run->head || entry.next != run->next;
        });
        if (runEnd - run > 1)
            std::sort(run, runEnd, lineLess);
        run = runEnd;
    }
}

// Below this many lines one thread sorts them all.
constexpr std::size_t SmallestSplitSort = std::size_t{1} << 16;
constexpr std::size_t SortSample = 1024;

// The median key of a sample parts the entries in two of about the same size, equal keys
// on one side, and the two parts are sorted side by side.
void sortEntriesSideBySide(std::span<SortEntry> entries, const std::vector<std::string>& lines)
{
    if (entries.size() < SmallestSplitSort) {
        sortEntries(entries.begin(), entries.end(), lines);
        return;
    }
    std::vector<SortEntry> sample;
    sample.reserve(SortSample);
    for (std::size_t taken = 0; taken < SortSample; ++taken)
        sample.push_back(entries[taken * entries.size() / SortSample]);
    const auto median = sample.begin() + SortSample / 2;
    std::nth_element(sample.begin(), median, sample.end(), keyLess);
    const SortEntry pivot = *median;
    const auto middle =
        std::partition(entries.begin(), entries.end(),
                       [&pivot](const SortEntry& entry) { return keyLess(entry, pivot); });
    runtime::runSideBySide([&] { sortEntries(middle, entries.end(), lines); },
                           [&] { sortEntries(entries.begin(), middle, lines); });
}

// Runs work(first, last) over the places 0 to count, as two halves side by side when
// there are many, so that each half also first touches its own fresh memory.
void inTwoHalves(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work)
{
    if (count < SmallestSplitSort) {
        work(0, count);
        return;
    }
    runtime::runSideBySide([&] { work(count / 2, count); }, [&] { work(0, count / 2); });
}

// The lines in sorted order, as the places they come from.
std::unique_ptr<std::uint32_t[]> sortedOrder(const std::vector<std::string>& lines)
{
    const std::size_t count = lines.size();
    const auto storage = std::make_unique_for_overwrite<SortEntry[]>(count);
    const std::span<SortEntry> entries(storage.get(), count);
    inTwoHalves(count, [&](std::size_t first, std::size_t last) {
        for (std::size_t index = first; index < last; ++index)
            entries[index] = {prefixKey(lines[index], 0), prefixKey(lines[index], 8),
                              static_cast<std::uint32_t>(index)};
    });
    sortEntriesSideBySide(entries, lines);
    auto order = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    inTwoHalves(count, [&](std::size_t first, std::size_t last) {
        for (std::size_t place = first; place < last; ++place)
            order[place] = entries[place].index;
    });
    return order;
}

void sortLines(std::vector<std::string>& lines)
{
    const std::unique_ptr<std::uint32_t[]> order = sortedOrder(lines);
    // Each line moves to its place along the cycles of the order, so sorting needs no
    // second list of lines. The order is small enough to stay in the cache, so the next
    // place is known at once and the moves of the lines overlap.
    for (std::size_t place = 0; place < lines.size(); ++place) {
        if (order[place] == place)
            continue;
        std::string held = std::move(lines[place]);
        for (std::size_t at = place;;) {
            const std::size_t from = order[at];
            order[at] = static_cast<std::uint32_t>(at);
            if (from == place) {
                lines[at] = std::move(held);
                break;
            }
            lines[at] = std::move(lines[from]);
            at = from;
        }
    }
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

// The read lines replace the list; they hold no CR or LF at all.
void fillList(LineList& List, std::vector<std::string>& lines)
{
    List.changeLines([&lines](std::vector<std::string>& all) { all = std::move(lines); },
                     LineList::NewPairs::None);
}

} // namespace

bool LineLess(std::string_view Left, std::string_view Right)
{
    // memcmp compares unsigned bytes, where std::string's char comparison would be signed.
    const std::size_t common = std::min(Left.size(), Right.size());
    const int order = common == 0 ? 0 : std::memcmp(Left.data(), Right.data(), common);
    return order != 0 ? order < 0 : Left.size() < Right.size();
}

std::string ReadUrlLine(runtime::ByteFile& File)
{
    static const ZebrikArchiveLibrary::ByteSet visible = [] {
        ZebrikArchiveLibrary::ByteSet table{};
        for (int byte = 0; byte < 256; ++byte)
            table[static_cast<std::size_t>(byte)] = isVisible(static_cast<unsigned char>(byte));
        return table;
    }();
    return ZebrikArchiveLibrary::ReadFilteredLine(File, visible);
}

std::string CutAtSeparator(std::string Text, int N)
{
    const std::size_t position = cutPosition(Text, N);
    if (position == std::string_view::npos)
        return Text;
    return ZebrikStringLibrary::SubStrEllipsis(Text, 1, static_cast<int>(position) + 1);
}

void ImportList(LineList& List, const std::string& FileName, const std::function<void()>& AfterRead)
{
    if (!ZebrikArchiveLibrary::FileCanOpen(FileName))
        return;
    runtime::ByteFile file;
    file.openExisting(FileName);
    // A device or a pipe may never end; only a file on a disk is a list to import.
    if (!file.isRegularFile())
        return;
    std::vector<std::string> lines;
    try {
        ReadImportLines(file, lines);
    } catch (const std::bad_alloc&) {
        // What was read filled the memory: the list could be neither shown nor saved, so
        // the previous one stays, as the seed files on disk still hold it.
        throw;
    } catch (...) {
        fillList(List, lines);
        throw;
    }
    fillList(List, lines);
    file.close();
    AfterRead();
}

void ImportList(LineList& List, const std::string& FileName)
{
    ImportList(List, FileName, [&List] {
        SortLines(List);
        UniqueLines(List);
        SaveSeedList(List);
    });
}

int FindMinLine(const LineList& List, int From, int To)
{
    int smallest = From;
    std::string candidate = List.get(From);
    for (int index = From + 1; index <= To; ++index) {
        std::string line = List.get(index);
        if (LineLess(line, candidate)) {
            smallest = index;
            candidate = std::move(line);
        }
    }
    return smallest;
}

void SwapLines(LineList& List, int A, int B)
{
    const std::string lineA = List.get(A);
    const std::string lineB = List.get(B);
    List.put(A, lineB);
    List.put(B, lineA);
}

void SortLines(LineList& List)
{
    const std::vector<std::string>& current = List.view();
    if (std::is_sorted(current.begin(), current.end(), LineLess))
        return;
    List.changeLines(sortLines, LineList::NewPairs::None);
}

void UniqueLines(LineList& List)
{
    // Only the repeated lines change, so a list with few of them is edited where they are.
    const std::vector<std::string>& current = List.view();
    std::vector<int> repeated;
    for (std::size_t index = 1; index < current.size(); ++index) {
        loadAhead(current, index);
        if (current[index] == current[index - 1])
            repeated.push_back(static_cast<int>(index));
    }
    if (!repeated.empty())
        List.removeLines(repeated);
}
