#include "LinkList.h"

#include "LineList.h"
#include "SeedFiles.h"
#include "ZebrikArchiveLibrary.h"
#include "ZebrikStringLibrary.h"
#include "runtime/ByteFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
    for (std::size_t index = offset; index < offset + 8; ++index) {
        key <<= 8;
        if (index < line.size())
            key |= static_cast<unsigned char>(line[index]);
    }
    return key;
}

void sortLines(std::vector<std::string>& lines)
{
    struct Entry {
        std::uint64_t head;
        std::uint64_t next;
        std::uint32_t index;
    };
    std::vector<Entry> entries(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index)
        entries[index] = {prefixKey(lines[index], 0), prefixKey(lines[index], 8),
                          static_cast<std::uint32_t>(index)};
    std::sort(entries.begin(), entries.end(), [&lines](const Entry& left, const Entry& right) {
        if (left.head != right.head)
            return left.head < right.head;
        if (left.next != right.next)
            return left.next < right.next;
        return LineLess(lines[left.index], lines[right.index]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(lines.size());
    for (const Entry& entry : entries)
        sorted.push_back(std::move(lines[entry.index]));
    lines = std::move(sorted);
}

// The import's reading loop: the lines ReadUrlLine would give until the end of the file,
// cut, but read a block at a time, since a byte-at-a-time read dominates a large import.
void readCutLines(runtime::ByteFile& file, std::vector<std::string>& lines)
{
    constexpr std::size_t BlockSize = 1 << 16;
    std::vector<unsigned char> block(BlockSize);
    std::string line;
    bool lineStarted = false;
    bool skipNext = false;
    const auto endLine = [&] {
        lines.push_back(CutAtSeparator(line, 1));
        line.clear();
        lineStarted = false;
    };
    for (std::size_t moved = file.read(block.data(), BlockSize); moved > 0;
         moved = file.read(block.data(), BlockSize)) {
        for (std::size_t index = 0; index < moved; ++index) {
            const unsigned char byte = block[index];
            if (skipNext) {
                skipNext = false;
            } else if (byte == '\r' || byte == '\n') {
                endLine();
                skipNext = byte == '\r';
            } else {
                lineStarted = true;
                if (isVisible(byte))
                    line += static_cast<char>(byte);
            }
        }
    }
    if (lineStarted)
        endLine();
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
    return ZebrikArchiveLibrary::ReadFilteredLine(File, isVisible);
}

std::string CutAtSeparator(std::string_view Text, int N)
{
    int found = 0;
    for (std::size_t index = 0; index < Text.size(); ++index) {
        if (isSeparator(Text[index]) && ++found == N + 1)
            return ZebrikStringLibrary::SubStrEllipsis(Text, 1, static_cast<int>(index) + 1);
    }
    return std::string(Text);
}

void ImportList(LineList& List, const std::string& FileName,
                const std::function<void()>& AfterRead)
{
    if (!ZebrikArchiveLibrary::FileCanOpen(FileName))
        return;
    runtime::ByteFile file;
    file.openExisting(FileName);
    List.clear();
    std::vector<std::string> lines;
    try {
        readCutLines(file, lines);
    } catch (...) {
        List.setLines(std::move(lines));
        throw;
    }
    List.setLines(std::move(lines));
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
    std::vector<std::string> lines = List.takeLines();
    sortLines(lines);
    List.setLines(std::move(lines));
}

void UniqueLines(LineList& List)
{
    const std::vector<std::string>& current = List.view();
    if (std::adjacent_find(current.begin(), current.end()) == current.end())
        return;
    std::vector<std::string> lines = List.takeLines();
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    List.setLines(std::move(lines));
}
