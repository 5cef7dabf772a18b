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
    const std::size_t position = cutPosition(Text, N);
    if (position == std::string_view::npos)
        return std::string(Text);
    return ZebrikStringLibrary::SubStrEllipsis(Text, 1, static_cast<int>(position) + 1);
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
        while (!file.eof()) {
            std::string line = ReadUrlLine(file);
            // Most lines need no cut and keep their own text.
            if (cutPosition(line, 1) != std::string::npos)
                line = CutAtSeparator(line, 1);
            lines.push_back(std::move(line));
        }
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
    List.changeLines(sortLines);
}

void UniqueLines(LineList& List)
{
    const std::vector<std::string>& current = List.view();
    if (std::adjacent_find(current.begin(), current.end()) == current.end())
        return;
    List.changeLines([](std::vector<std::string>& lines) {
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    });
}
