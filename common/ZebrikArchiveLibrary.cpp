#include "ZebrikArchiveLibrary.h"

#include "ZebrikStringLibrary.h"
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

bool keepAnyByte(unsigned char)
{
    return true;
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
    return ReadFilteredLine(File, keepAnyByte);
}

std::string ReadFilteredLine(runtime::ByteFile& File, BytePredicate keep)
{
    std::string line;
    unsigned char byte = 0;
    bool haveByte = false;
    while (!File.eof() && !(haveByte && isLineEnd(byte))) {
        File.read(&byte, 1);
        haveByte = true;
        if (!isLineEnd(byte) && keep(byte))
            line += static_cast<char>(byte);
    }
    if (haveByte && byte == CR && !File.eof()) {
        unsigned char discarded = 0;
        File.read(&discarded, 1);
    }
    return line;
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
    std::string name = ReadLine(file);
    file.close();
    return name;
}

} // namespace ZebrikArchiveLibrary
