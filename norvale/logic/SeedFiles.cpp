#include "norvale/logic/SeedFiles.h"

#include "norvale/logic/GappedLines.h"
#include "norvale/logic/LineList.h"
#include "runtime/ByteFile.h"
#include "runtime/Errors.h"
#include "runtime/HugePages.h"
#include "runtime/SafeSave.h"
#include "runtime/SideBySide.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <vector>

namespace {

// Records move in blocks of this many, so a million-line save or load costs a few
// hundred system calls.
constexpr std::size_t RecordsPerBlock = 4096;
// Each this many blocks of records go to the disk while the next ones are made.
constexpr std::size_t BlocksPerWriteBehind = 8;
// Below this many records one thread loads them all.
constexpr std::size_t SmallestSplitLoad = std::size_t{1} << 16;

constexpr std::int64_t RecordSize = sizeof(TSeedRecord::bytes);
constexpr std::int64_t IndexEntrySize = 4;

// Opening for writing is refused for a read-only file; finding that out before anything is
// written keeps the old files untouched and gives the error the user expects. A file that
// another program holds is waited for when it is replaced.
void requireWritableIfPresent(const std::string& name)
{
    runtime::ByteFile probe;
    try {
        probe.openExisting(name);
    } catch (const runtime::IoError& error) {
        if (error.code() == runtime::IoCode::FileNotFound ||
            error.code() == runtime::IoCode::SharingViolation)
            return;
        throw;
    }
    probe.close();
}

// The 256 bytes of the record for Text, laid out where they are to go.
void layOutRecord(std::string_view Text, unsigned char* record)
{
    const std::size_t length = std::min(Text.size(), TSeedRecord::TextSize);
    std::copy_n(Text.begin(), length, record);
    std::memset(record + length, 0, TSeedRecord::TextSize - length);
    record[254] = 13;
    record[255] = 10;
}

void writeRecords(const LineStore& lines, const std::string& name)
{
    runtime::ByteFile file;
    file.create(name);
    std::vector<unsigned char> block;
    block.reserve(std::min(lines.size(), RecordsPerBlock) * sizeof(TSeedRecord::bytes));
    std::size_t blocks = 0;
    for (std::size_t first = 0; first < lines.size(); first += RecordsPerBlock) {
        const std::size_t last = std::min(lines.size(), first + RecordsPerBlock);
        block.resize((last - first) * sizeof(TSeedRecord::bytes));
        unsigned char* record = block.data();
        for (std::size_t index = first; index < last; ++index) {
            loadAhead(lines, index);
            layOutRecord(lines[index], record);
            record += sizeof(TSeedRecord::bytes);
        }
        file.write(block.data(), block.size());
        if (++blocks % BlocksPerWriteBehind == 0)
            file.writeBehind();
    }
    file.sync();
    file.close();
}

enum class Durability { Synced, Cached };

// The index is a pure function of the record count, so it can be written anew whenever it
// must agree with a list file.
void writeIndex(std::size_t count, const std::string& name, Durability durability)
{
    runtime::ByteFile file;
    file.create(name);
    std::vector<unsigned char> block;
    block.reserve(std::min(count, RecordsPerBlock) * sizeof(std::uint32_t));
    for (std::size_t first = 1; first <= count; first += RecordsPerBlock) {
        block.clear();
        const std::size_t last = std::min(count, first + RecordsPerBlock - 1);
        for (std::size_t number = first; number <= last; ++number) {
            const auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
            for (int shift = 0; shift < 32; shift += 8)
                block.push_back(static_cast<unsigned char>(value >> shift));
        }
        file.write(block.data(), block.size());
    }
    if (durability == Durability::Synced)
        file.sync();
    file.close();
}

// The error that stopped the save is the one to show, not a failure to tidy up after it.
void discard(const std::string& name) noexcept
{
    try {
        runtime::removeFile(name);
    } catch (const std::exception&) {
    }
}

// Writes `target` anew through a file aside that `write` fills and that then replaces it;
// the aside goes when either fails.
void replaceThroughAside(const std::string& target,
                         const std::function<void(const std::string&)>& write)
{
    const std::string aside = runtime::asideName(target);
    try {
        write(aside);
        runtime::replaceFile(aside, target);
    } catch (...) {
        discard(aside);
        throw;
    }
    runtime::syncFolderOf(target);
}

// The files a save replaces: the seed files, or the crawler's own copies where the seed
// files are links to them.
struct SavedPair {
    std::string list = runtime::savedFileOf(SeedListFileName);
    std::string index = runtime::savedFileOf(SeedIndexFileName);
};

std::size_t recordsInListFile(const SavedPair& pair)
{
    return static_cast<std::size_t>(runtime::existingFileSize(pair.list).value_or(0) / RecordSize);
}

void removeAbandonedAsides(const SavedPair& pair)
{
    runtime::removeAbandonedAsides(pair.list);
    runtime::removeAbandonedAsides(pair.index);
}

void syncFolders(const SavedPair& pair)
{
    runtime::syncFolderOf(pair.list);
    runtime::syncFolderOf(pair.index);
}

// The index goes in first and the list second, under the folder lock, so that the renames
// of two saves never interleave. The index that agrees with the list in place is kept
// aside meanwhile: when the list cannot follow, it goes back and the old pair stands. A
// program that holds either file is waited for before the first, so that the pair does not
// stand torn meanwhile. A crash between the two renames is put right by the next load.
void replacePair(const SavedPair& pair, const std::string& listAside, const std::string& indexAside,
                 const std::string& previousIndex)
{
    const runtime::PairLock lock(pair.list, pair.index);
    writeIndex(recordsInListFile(pair), previousIndex, Durability::Cached);
    runtime::awaitReplaceable(pair.index, pair.list);
    runtime::adoptOwner(indexAside, pair.index, pair.list);
    runtime::replaceFile(indexAside, pair.index);
    try {
        runtime::adoptOwner(listAside, pair.list, pair.index);
        runtime::replaceFile(listAside, pair.list);
    } catch (...) {
        try {
            runtime::replaceFile(previousIndex, pair.index);
        } catch (const std::exception&) {
            // The next load finds the pair torn and writes the index again.
        }
        throw;
    }
}

// A save that died between its two renames leaves an index that disagrees with the list;
// since the index follows from the list's record count, it is written again.
void repairIndex(const SavedPair& pair)
{
    const auto listSize = runtime::existingFileSize(pair.list);
    const auto indexSize = runtime::existingFileSize(pair.index);
    if (!listSize || !indexSize)
        return;
    const runtime::PairLock lock(pair.list, pair.index);
    removeAbandonedAsides(pair);
    if (*indexSize == *listSize / RecordSize * IndexEntrySize)
        return;
    replaceThroughAside(pair.index, [&listSize](const std::string& aside) {
        writeIndex(static_cast<std::size_t>(*listSize / RecordSize), aside, Durability::Synced);
    });
}

// The bytes of the record before the first zero byte, looking at all 256.
std::string_view recordText(const unsigned char* record)
{
    const auto* text = reinterpret_cast<const char*>(record);
    return {text, static_cast<std::size_t>(std::find(record, record + RecordSize, 0) - record)};
}

// The texts of `count` records from record number `first` on, added to `texts`, read in
// blocks.
void readRecords(runtime::ByteFile& file, std::size_t first, std::size_t count, LineStore& texts)
{
    constexpr auto RecordBytes = static_cast<std::size_t>(RecordSize);
    file.seek(static_cast<std::int64_t>(first) * RecordSize);
    texts.reserve(count);
    runtime::adviseHugePages(texts.views());
    std::vector<unsigned char> block(std::min(count, RecordsPerBlock) * RecordBytes);
    for (std::size_t done = 0; done < count;) {
        const std::size_t records = std::min(count - done, RecordsPerBlock);
        const std::size_t bytes = records * RecordBytes;
        // The file may shrink under us; a short read gives records padded with zero bytes.
        const std::size_t moved = file.read(block.data(), bytes);
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(moved),
                  block.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
        for (std::size_t at = 0; at < bytes; at += RecordBytes)
            texts.push_back(recordText(block.data() + at));
        done += records;
    }
}

// The texts of the records in "firsturls.txt", or a file of its form; a partial record at
// the end is left out.
// A long list is read as two halves side by side, each into a store of its own.
LineStore readSeedList(const std::string& name = SeedListFileName)
{
    runtime::ByteFile file;
    {
        const runtime::HeldFileWait wait;
        runtime::retryWhileHeld([&file, &name] { file.openExisting(name); });
    }
    const auto count = static_cast<std::size_t>(file.size() / RecordSize);
    std::array<LineStore, 2> halves;
    // The first half takes the second's lines after it, and the list's first gap once edited.
    halves[0].reserve(GappedLines::placesFor(count));
    runtime::runInTwoHalves(count, SmallestSplitLoad, [&](std::size_t first, std::size_t last) {
        runtime::ByteFile part;
        part.openSameAs(file);
        readRecords(part, first, last - first, halves.at(first == 0 ? 0 : 1));
        part.close();
    });
    file.close();
    halves[0].append(std::move(halves[1]));
    return std::move(halves[0]);
}

// Appending goes through one bulk write; a full record's CR LF splits it as add would.
void appendLines(LineList& List, LineStore lines)
{
    if (List.count() == 0) {
        List.setLines(std::move(lines));
        return;
    }
    List.changeLines([&lines](LineStore& combined) { combined.append(std::move(lines)); });
}

// "<name>.YYYY-MM-DD-hhmmss", in local time, with "-2", "-3"... after it when a file of that
// name is there already.
std::string datedName(const std::string& name, int attempt)
{
    const std::time_t now = std::time(nullptr);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d-%H%M%S", std::localtime(&now));
    // Appended, not summed: GCC 12 takes a sum of strings in a release build for an overlap.
    std::string dated = name;
    dated.append(".").append(stamp.data());
    if (attempt > 1)
        dated.append("-").append(std::to_string(attempt));
    return dated;
}

// Moves `name` to a dated name beside it and returns that name, or nothing when there is no
// such file any more.
std::optional<std::string> keepUnderDatedName(const std::string& name)
{
    if (!runtime::existingFileSize(name))
        return std::nullopt;
    const runtime::HeldFileWait wait;
    for (int attempt = 1;; ++attempt) {
        const std::string dated = datedName(name, attempt);
        if (runtime::existingFileSize(dated))
            continue;
        runtime::retryWhileHeld([&] { runtime::renameFile(name, dated); });
        return dated;
    }
}

// Beside the file the list is saved to, so that it stays with it where the seed files are
// links; a fixed name, which no clean-up takes for a dead save's.
std::string recoveryCopyName()
{
    return runtime::savedFileOf(SeedListFileName) + ".zebrik-recovery";
}

} // namespace

TSeedRecord StringToSeedRecord(std::string_view Text)
{
    TSeedRecord record;
    layOutRecord(Text, record.bytes.data());
    return record;
}

std::string SeedRecordToString(const TSeedRecord& Record)
{
    return std::string(recordText(Record.bytes.data()));
}

SeedListRepair LoadSeedList(LineList& List)
{
    const SavedPair pair;
    const bool restored = runtime::restoreKeptCopy(pair.list);
    runtime::restoreKeptCopy(pair.index);
    appendLines(List, readSeedList());
    repairIndex(pair);
    return restored ? SeedListRepair::KeptCopyRestored : SeedListRepair::None;
}

void SaveSeedList(const LineList& List)
{
    saveSeedLines(List.view());
}

void saveSeedLines(const LineStore& lines)
{
    const runtime::HeldFileWait wait;
    const SavedPair pair;
    requireWritableIfPresent(pair.list);
    requireWritableIfPresent(pair.index);
    removeAbandonedAsides(pair);
    const std::string listAside = runtime::asideName(pair.list);
    const std::string indexAside = runtime::asideName(pair.index);
    const std::string previousIndex = runtime::asideName(pair.index);
    try {
        writeRecords(lines, listAside);
        writeIndex(lines.size(), indexAside, Durability::Synced);
        replacePair(pair, listAside, indexAside, previousIndex);
        syncFolders(pair);
    } catch (...) {
        discard(listAside);
        discard(indexAside);
        discard(previousIndex);
        throw;
    }
    discard(previousIndex);
}

SeedListRepair SeedPair::load(LineList& list)
{
    const std::string recovery = recoveryCopyName();
    if (runtime::existingFileSize(recovery)) {
        appendLines(list, readSeedList(recovery));
        return SeedListRepair::RecoveryCopyRead;
    }
    try {
        return LoadSeedList(list);
    } catch (const runtime::IoError& error) {
        // A list the start may not open, a save may not replace either.
        unreadListOnDisk_ = error.code() != runtime::IoCode::FileNotFound &&
                            error.code() != runtime::IoCode::AccessDenied;
        throw;
    }
}

std::optional<std::string> SeedPair::save(const LineStore& lines)
{
    const runtime::HeldFileWait wait;
    std::optional<std::string> datedName;
    if (unreadListOnDisk_) {
        datedName = keepUnderDatedName(runtime::savedFileOf(SeedListFileName));
        unreadListOnDisk_ = false;
    }
    saveSeedLines(lines);
    discard(recoveryCopyName());
    return datedName;
}

void SeedPair::keepForRecovery(const LineStore& lines)
{
    replaceThroughAside(recoveryCopyName(),
                        [&lines](const std::string& aside) { writeRecords(lines, aside); });
}
