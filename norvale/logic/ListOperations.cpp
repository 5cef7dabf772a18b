#include "norvale/logic/ListOperations.h"

#include "common/ZebrikArchiveLibrary.h"
#include "norvale/logic/ImportReading.h"
#include "norvale/logic/LineList.h"
#include "norvale/logic/LineSort.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/ByteFile.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// The read lines replace the list; they hold no CR or LF at all.
void fillList(LineList& List, LineStore& lines)
{
    List.requireRoomFor(lines);
    List.changeLines([&lines](LineStore& all) { all = std::move(lines); },
                     LineList::NewPairs::None);
}

} // namespace

void ImportList(LineList& List, const std::string& FileName, const std::function<void()>& AfterRead)
{
    ImportList(List, FileName, AfterRead,
               [](const std::function<void()>& Read, ReadingProgress&) { Read(); });
}

void ImportList(LineList& List, const std::string& FileName, const std::function<void()>& AfterRead,
                const ReadingRunner& RunReading)
{
    if (!ZebrikArchiveLibrary::FileCanOpen(FileName))
        return;
    runtime::ByteFile file;
    file.openExisting(FileName);
    // A device or a pipe may never end; only a file on a disk is a list to import.
    if (!file.isRegularFile())
        return;
    // The list changes only once the whole file is read: a failure part-way keeps the
    // previous list, which the seed files on disk still hold, rather than a piece of the
    // file that the next save would store in its place.
    LineStore lines;
    ReadingProgress progress;
    ReadingEnd end = ReadingEnd::Stopped;
    const std::uint64_t budget = importMemoryBudget();
    RunReading([&] { end = readImportLines(file, lines, progress, budget); }, progress);
    if (progress.stopRequested)
        end = ReadingEnd::Stopped;
    switch (end) {
    case ReadingEnd::Stopped:
        return;
    case ReadingEnd::OutOfMemory:
        throw std::bad_alloc();
    case ReadingEnd::Complete:
        break;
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
        if (lineLess(line, candidate)) {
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
    bool sorted = false;
    List.scanLines([&sorted](const LineStore& lines) {
        sorted = std::is_sorted(lines.begin(), lines.end(), lineLess);
    });
    if (!sorted)
        List.changeLines(sortInLineOrder, LineList::NewPairs::None);
}

void UniqueLines(LineList& List)
{
    // Only the repeated lines change, so a list with few of them is edited where they are.
    std::vector<int> repeated;
    List.scanLines([&repeated](const LineStore& lines) {
        for (std::size_t index = 1; index < lines.size(); ++index) {
            loadAhead(lines, index);
            if (lines[index] == lines[index - 1])
                repeated.push_back(static_cast<int>(index));
        }
    });
    if (!repeated.empty())
        List.removeLines(repeated);
}
