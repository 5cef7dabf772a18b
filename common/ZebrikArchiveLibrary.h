#pragma once

#include <array>
#include <string>
#include <string_view>

namespace runtime {
class ByteFile;
}

// The tools' file helpers: the program folder, line reading and appending, the can-open
// test, and the settings file that names the hash archive. Failures raise the runtime's
// I/O error, except in FileCanOpen.
namespace ZebrikArchiveLibrary {

// The path up to and including its last backslash; only the backslash separates here.
std::string ExtractDir(std::string_view Path);

// The next line of an open file without its line end. Lines end in LF or CR LF; after a
// lone CR the byte that follows is skipped. At the end of the file the line is empty.
std::string ReadLine(runtime::ByteFile& File);

// ReadLine keeping in the line only the bytes whose entry in `keep` is true.
using ByteSet = std::array<bool, 256>;
std::string readFilteredLine(runtime::ByteFile& file, const ByteSet& keep);
// The same into Line, whose room is kept from line to line.
void readFilteredLine(runtime::ByteFile& file, const ByteSet& keep, std::string& line);

// Adds Text and CR LF at the end of an existing file.
void AppendLine(std::string_view Text, const std::string& FileName);

// Whether the file exists and can be opened for reading and writing; never raises.
bool FileCanOpen(const std::string& FileName);

// The archive name from Dir + "DataFiles/hash_filename.txt", creating that file with
// "default.hash" when it cannot be opened: its first line's bytes, with any byte-order mark.
// A file in UTF-16 has its lines in two-byte units. The "DataFiles" folder is never created.
std::string GetHashFileName(const std::string& Dir);

} // namespace ZebrikArchiveLibrary
