#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class LineList;
class LineStore;

// The two files that hold the seed list in the current folder: "firsturls.txt", one
// 256-byte record per line, and "firstindex.idx", the record numbers 1 to N as 32-bit
// little-endian integers. Both are bytes, whatever the name says.
//
// Saving writes both files aside under names unique to the save and puts them in place
// only once both are complete, so a failing save leaves the previous pair whole and two
// saves in the same folder never mix: the last one wins whole. Loading puts right what a
// save that died left behind: its aside files, and an index that disagrees with the list.

inline constexpr const char* SeedListFileName = "firsturls.txt";
inline constexpr const char* SeedIndexFileName = "firstindex.idx";

// 254 text bytes padded with zero bytes, then CR LF.
struct TSeedRecord {
    static constexpr std::size_t TextSize = 254;
    std::array<unsigned char, 256> bytes{};
};

TSeedRecord StringToSeedRecord(std::string_view Text);
// The bytes before the first zero byte, looking at all 256: a full record keeps its CR LF.
std::string SeedRecordToString(const TSeedRecord& Record);

// Appends the records of "firsturls.txt"; a partial record at the end is ignored.
// Then repairs a torn pair.
void LoadSeedList(LineList& List);
// Rewrites both files from the list.
void SaveSeedList(const LineList& List);
// The same from the lines themselves; touches no list, so it may run beside the window.
void saveSeedLines(const LineStore& lines);
