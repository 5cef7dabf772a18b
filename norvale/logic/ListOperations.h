#pragma once

#include <functional>
#include <string>

class LineList;
struct ReadingProgress;
namespace runtime {
class ByteFile;
}

// The operations the seed-list window runs on its list: import of a plain-text list file,
// sort and removal of duplicates, in the line order of lineLess.

// Replaces the list by the cut lines of the file and then runs AfterRead, which sorts,
// removes duplicates and saves. A name that cannot be opened, or that is not a plain file,
// changes nothing and reports nothing. A read error, running out of memory, or lines the
// list cannot hold leave the previous list and skip AfterRead.
void ImportList(LineList& List, const std::string& FileName,
                const std::function<void()>& AfterRead);
// Runs the reading of an import, which may take long, and returns once it has ended. A
// window runs it on a thread of its own and answers its events meanwhile, showing the
// progress; setting its stop request ends the import with the list as it was.
using ReadingRunner =
    std::function<void(const std::function<void()>& Read, ReadingProgress& Progress)>;
void ImportList(LineList& List, const std::string& FileName, const std::function<void()>& AfterRead,
                const ReadingRunner& RunReading);
// The same, with SortLines, UniqueLines and SaveSeedList as the steps after reading.
void ImportList(LineList& List, const std::string& FileName);

// The index of the smallest of lines From to To, the first among equals; From when To < From.
int FindMinLine(const LineList& List, int From, int To);
void SwapLines(LineList& List, int A, int B);
void SortLines(LineList& List);
// Deletes every line that equals the line before it.
void UniqueLines(LineList& List);
