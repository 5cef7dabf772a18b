#pragma once

#include <array>
#include <optional>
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

// What a start put right before it read the list, for the user to hear of.
enum class SeedListRepair {
    None,
    // A save that died in the middle of a replace had moved a seed file out of the way: the
    // copy it kept is back in place.
    KeptCopyRestored,
    // The list that the end of the last session could not save was read instead of the
    // seed files; the next save puts it in their place.
    RecoveryCopyRead
};

// Appends the records of "firsturls.txt"; a partial record at the end is ignored. A seed file
// that a save that died had moved aside is put back first, and a torn pair repaired after.
// A program that holds the list is waited for a while.
SeedListRepair LoadSeedList(LineList& List);
// Rewrites both files from the list.
void SaveSeedList(const LineList& List);
// The same from the lines themselves; touches no list, so it may run beside the window.
void saveSeedLines(const LineStore& lines);

// The seed files of one window. A list file that the window's start found but could not
// read (a program held it past the wait, a network share failed) is never written over:
// the first save gives it a dated name first ("firsturls.txt.2024-01-05-093000"). A list
// that could not be saved when the session ended waits in a recovery copy beside the list
// file, which the next start reads instead and the next save that succeeds removes.
class SeedPair {
public:
    // LoadSeedList, or the recovery copy where there is one; notes a list file that is there
    // but could not be read.
    SeedListRepair load(LineList& list);
    // saveSeedLines; returns the dated name the unread list file now has, if it had to move.
    std::optional<std::string> save(const LineStore& lines);
    // Writes the recovery copy, for a list that the session's end could not save.
    void keepForRecovery(const LineStore& lines);

private:
    bool unreadListOnDisk_ = false;
};
