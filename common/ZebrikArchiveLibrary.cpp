#include "common/ZebrikArchiveLibrary.h"

#include "common/ZebrikStringLibrary.h"
#include "runtime/ByteFile.h"
#include "runtime/Errors.h"

namespace ZebrikArchiveLibrary {
namespace {

constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;

bool isLineEnd(unsigned char byte)
{
    return byte == CR || byte == LF;
}

// Appends as characters; an append from a range of unsigned bytes would first copy them
// into a string of its own.
void appendBytes(std::string& line, const unsigned char* first, const unsigned char* last)
{
    line.append(reinterpret_cast<const char*>(first), static_cast<std::size_t>(last - first));
}

// Scans what the file has read ahead instead of reading a byte at a time; the result is
// that of reading byte by byte up to and including the line end.
template <typename Keep>
void readLineKeeping(runtime::ByteFile& File, Keep keep, std::string& line)
{
    line.clear();
    for (auto bytes = File.buffered(); !bytes.empty(); bytes = File.buffered()) {
        const unsigned char* byte = bytes.data();
        const unsigned char* const end = byte + bytes.size();
        const unsigned char* run = byte;
        for (; byte != end && !isLineEnd(*byte); ++byte) {
            if (!keep(*byte)) {
                appendBytes(line, run, byte);
                run = byte + 1;
            }
        }
        appendBytes(line, run, byte);
        if (byte == end) {
            File.skip(bytes.size());
            continue;
        }
        const unsigned char lineEnd = *byte;
        File.skip(static_cast<std::size_t>(byte - bytes.data()) + 1);
        // After a CR the next byte goes, whatever it is, unless the file has ended.
        if (lineEnd == CR && !File.buffered().empty())
            File.skip(1);
        break;
    }
}

// Notepad's "UTF-16 LE" and "UTF-16 BE" start with a byte-order mark, and there a line ends
// at a two-byte CR or LF, while a byte 13 or 10 may be half of any other character. The line
// keeps its mark, which tells the reader of the name how to decode it.
std::string readFirstLine(runtime::ByteFile& File)
{
    const auto start = File.buffered();
    const bool littleEndian = start.size() >= 2 && start[0] == 0xFF && start[1] == 0xFE;
    const bool bigEndian = start.size() >= 2 && start[0] == 0xFE && start[1] == 0xFF;
    if (!littleEndian && !bigEndian)
        return ReadLine(File);
    const std::size_t high = littleEndian ? 1 : 0;
    std::string line;
    for (unsigned char unit[2]; File.read(unit, 2) == 2;) {
        if (unit[high] == 0 && isLineEnd(unit[1 - high]))
            break;
        appendBytes(line, unit, unit + 2);
    }
    return line;
}

} // namespace

std::string ExtractDir(std::string_view Path)
{
    int k = static_cast<int>(Path.size());
    while (k > 1 && Path[static_cast<std::size_t>(k - 1)] != '\\')
        --k;
    return ZebrikStringLibrary::SubStr(Path, 1, k);
}

std::string ReadLine(runtime::ByteFile& File)
{
    std::string line;
    readLineKeeping(
        File, [](unsigned char) { return true; }, line);
    return line;
}

std::string readFilteredLine(runtime::ByteFile& file, const ByteSet& keep)
{
    std::string line;
    readFilteredLine(file, keep, line);
    return line;
}

void readFilteredLine(runtime::ByteFile& file, const ByteSet& keep, std::string& line)
{
    readLineKeeping(
        file, [&keep](unsigned char byte) { return keep[byte]; }, line);
}

void AppendLine(std::string_view Text, const std::string& FileName)
{
    runtime::ByteFile file;
    file.openExisting(FileName);
    file.seek(file.size());
    std::string line(Text);
    line += "\r\n";
    file.write(line.data(), line.size());
    file.close();
}

bool FileCanOpen(const std::string& FileName)
{
    if (FileName.empty())
        return false;
    try {
        runtime::ByteFile file;
        file.openExisting(FileName);
        file.close();
        return true;
    } catch (const runtime::IoError&) {
        return false;
    }
}

std::string GetHashFileName(const std::string& Dir)
{
    const std::string config = Dir + "DataFiles/hash_filename.txt";
    if (!FileCanOpen(config)) {
        runtime::ByteFile created;
        created.create(config);
        created.close();
        AppendLine("default.hash", config);
    }
    runtime::ByteFile file;
    file.openExisting(config);
    std::string name = readFirstLine(file);
    file.close();
    return name;
}

} // namespace ZebrikArchiveLibrary
