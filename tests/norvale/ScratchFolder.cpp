#include "tests/norvale/ScratchFolder.h"

#include "runtime/FaultInjection.h"

void ScratchFolder::SetUp()
{
    folder_.emplace();
    current_.emplace(folder_->root());
}

void ScratchFolder::TearDown()
{
    runtime::setFaultHook({});
    current_.reset();
    folder_.reset();
}

void ScratchFolder::failNth(runtime::SystemCall kind, int nth, int errorNumber)
{
    runtime::setFaultHook([kind, nth, errorNumber, seen = 0](runtime::SystemCall call) mutable {
        return call == kind && ++seen == nth ? errorNumber : 0;
    });
}

std::vector<std::string> ScratchFolder::filesBesideThePair(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!entry.is_directory() && entry.path().filename() != "firsturls.txt" &&
            entry.path().filename() != "firstindex.idx")
            names.push_back(entry.path().filename().string());
    return names;
}

std::string ScratchFolder::seedRecords(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string_view line : lines) {
        std::string record(line.substr(0, 254));
        record.resize(254, '\0');
        bytes += record + "\r\n";
    }
    return bytes;
}

std::string ScratchFolder::seedIndex(int count)
{
    std::string bytes;
    for (int number = 1; number <= count; ++number) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((number >> shift) & 0xFF);
    }
    return bytes;
}
