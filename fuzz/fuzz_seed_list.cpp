// The seed-list load and save. The input is the list file: its whole 256-byte records load
// as their bytes up to the first zero byte, split at CR LF pairs as the list splits what
// enters it, both into an empty list and after lines already there. The loaded list then
// goes through a save and a load: a line of fewer than 254 bytes comes back as itself, a
// longer one as its first 254 bytes and an empty line (the record's own CR LF), and the
// index holds the numbers 1 to N.

#include "fuzz/FuzzSupport.h"
#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t RecordSize = 256;
constexpr std::size_t TextSize = 254;

using Lines = std::vector<std::string>;

void appendSplit(Lines& lines, std::string_view text)
{
    for (std::size_t pair = text.find("\r\n"); pair != std::string_view::npos;
         pair = text.find("\r\n")) {
        lines.emplace_back(text.substr(0, pair));
        text.remove_prefix(pair + 2);
    }
    lines.emplace_back(text);
}

Lines plainLoad(std::string_view bytes)
{
    Lines lines;
    for (std::size_t offset = 0; offset + RecordSize <= bytes.size(); offset += RecordSize) {
        const std::string_view record = bytes.substr(offset, RecordSize);
        appendSplit(lines, record.substr(0, record.find('\0')));
    }
    return lines;
}

Lines afterSaveAndLoad(const Lines& saved)
{
    Lines lines;
    for (const std::string& line : saved) {
        if (line.size() < TextSize) {
            lines.push_back(line);
        } else {
            lines.push_back(line.substr(0, TextSize));
            lines.emplace_back();
        }
    }
    return lines;
}

std::string plainIndex(std::size_t count)
{
    std::string bytes;
    for (std::uint32_t number = 1; number <= count; ++number) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(number >> shift);
    }
    return bytes;
}

std::string readWhole(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void expectLines(std::string_view what, const Lines& expected, const Lines& actual)
{
    fuzzing::expectEqual(what, expected.size(), actual.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        fuzzing::expectEqual(what, expected[index], actual[index]);
}

// The seed files have fixed names in the current folder; libFuzzer's own relative paths
// (corpus, crash files) need the folder it started in back between runs.
class InScratchFolder {
public:
    InScratchFolder() : home_(std::filesystem::current_path())
    {
        std::filesystem::current_path(fuzzing::scratch().path());
    }
    ~InScratchFolder() { std::filesystem::current_path(home_); }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    std::filesystem::path home_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const InScratchFolder folder;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::writeBytes(SeedListFileName, bytes);

    const Lines expected = plainLoad(bytes);
    VectorLineList list;
    LoadSeedList(list);
    expectLines("load into an empty list", expected, list.lines());

    Lines twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    LoadSeedList(list);
    expectLines("load after lines already there", twice, list.lines());

    SaveSeedList(list);
    fuzzing::expectEqual("list file size", twice.size() * RecordSize,
                         readWhole(SeedListFileName).size());
    fuzzing::expectEqual("index file", plainIndex(twice.size()), readWhole(SeedIndexFileName));
    VectorLineList reloaded;
    LoadSeedList(reloaded);
    expectLines("save and load", afterSaveAndLoad(twice), reloaded.lines());
    return 0;
}
