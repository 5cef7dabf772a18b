#include "ombrasco/HashArchive.h"

#include "runtime/Errors.h"
#include "runtime/IntegerText.h"

#include <algorithm>

namespace {

namespace HeaderOffset {
constexpr std::size_t TableID = 0;
constexpr std::size_t Version = 512;
constexpr std::size_t Cardinality = 516;
constexpr std::size_t FreeRecords = 520;
constexpr std::size_t Count = 524;
constexpr std::size_t HashLevels = 528;
constexpr std::size_t HashStatus = 529;
} // namespace HeaderOffset

namespace RecordOffset {
constexpr std::size_t UrlID = 0;
constexpr std::size_t Url = 4;
constexpr std::size_t Day = 260;
constexpr std::size_t Month = 261;
constexpr std::size_t Year = 262;
constexpr std::size_t LastVisitDay = 263;
constexpr std::size_t LastVisitMonth = 264;
constexpr std::size_t LastVisitYear = 265;
constexpr std::size_t Status = 266;
} // namespace RecordOffset

constexpr int YearBase = 2000;

std::int32_t littleEndian32(const unsigned char* bytes)
{
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

std::string numberLine(const char* label, std::int64_t value)
{
    return label + runtime::IntToStr(value);
}

} // namespace

std::string ShortString(const unsigned char* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

std::string THashHeader::TableID() const
{
    return ShortString(Bytes.data() + HeaderOffset::TableID);
}

std::uint8_t THashHeader::Version() const
{
    return Bytes[HeaderOffset::Version];
}

std::int32_t THashHeader::Cardinality() const
{
    return littleEndian32(Bytes.data() + HeaderOffset::Cardinality);
}

std::int32_t THashHeader::FreeRecords() const
{
    return littleEndian32(Bytes.data() + HeaderOffset::FreeRecords);
}

std::int32_t THashHeader::Count() const
{
    return littleEndian32(Bytes.data() + HeaderOffset::Count);
}

std::uint8_t THashHeader::HashLevels() const
{
    return Bytes[HeaderOffset::HashLevels];
}

std::uint8_t THashHeader::HashStatus() const
{
    return Bytes[HeaderOffset::HashStatus];
}

std::int32_t THashRecord::UrlID() const
{
    return littleEndian32(Bytes.data() + RecordOffset::UrlID);
}

std::string THashRecord::Url() const
{
    return ShortString(Bytes.data() + RecordOffset::Url);
}

std::uint8_t THashRecord::Day() const
{
    return Bytes[RecordOffset::Day];
}

std::uint8_t THashRecord::Month() const
{
    return Bytes[RecordOffset::Month];
}

std::uint8_t THashRecord::Year() const
{
    return Bytes[RecordOffset::Year];
}

std::uint8_t THashRecord::LastVisitDay() const
{
    return Bytes[RecordOffset::LastVisitDay];
}

std::uint8_t THashRecord::LastVisitMonth() const
{
    return Bytes[RecordOffset::LastVisitMonth];
}

std::uint8_t THashRecord::LastVisitYear() const
{
    return Bytes[RecordOffset::LastVisitYear];
}

std::uint8_t THashRecord::Status() const
{
    return Bytes[RecordOffset::Status];
}

std::vector<std::string> headerLines(const THashHeader& header, std::int64_t fileRecords)
{
    return {
        "Table ID: " + header.TableID(),
        numberLine("Version: ", header.Version()),
        numberLine("Cardinality: ", header.Cardinality()),
        numberLine("Free Records: ", header.FreeRecords()),
        numberLine("Count: ", header.Count()),
        numberLine("Hash Levels: ", header.HashLevels()),
        numberLine("Hash Status: ", header.HashStatus()),
        " ",
        numberLine("File Records: ", fileRecords),
    };
}

std::vector<std::string> recordLines(const THashRecord& record)
{
    return {
        "Url: " + record.Url(),
        numberLine("Url ID: ", record.UrlID()),
        numberLine("Day: ", record.Day()),
        numberLine("Month: ", record.Month()),
        numberLine("Year: ", record.Year() + YearBase),
        numberLine("Last Visit Day: ", record.LastVisitDay()),
        numberLine("Last Visit Month: ", record.LastVisitMonth()),
        numberLine("Last Visit Year: ", record.LastVisitYear() + YearBase),
        numberLine("Status: ", record.Status()),
    };
}

void HashArchive::open(const std::string& name)
{
    file_.openExisting(name);
    // A device or a pipe is no archive, and a read from one may wait for ever.
    if (!file_.isRegularFile()) {
        file_.close();
        throw runtime::IoError(runtime::IoCode::AccessDenied);
    }
}

void HashArchive::close()
{
    file_.close();
}

template <std::size_t N>
void HashArchive::readInto(std::array<unsigned char, N>& image)
{
    // Read aside and copy only what arrived, so a short read keeps the old tail.
    std::array<unsigned char, N> arrived{};
    const std::size_t moved = file_.read(arrived.data(), N);
    std::copy_n(arrived.begin(), moved, image.begin());
    bytesRead_ = static_cast<std::int32_t>(moved);
}

void HashArchive::LoadHeader()
{
    readInto(header_.Bytes);
}

void HashArchive::LoadRecord(std::int32_t K)
{
    // In 64 bits, so positions whose offset passes 2 GB read like any other. Position -1
    // would land inside the header at offset 264; it is refused with the other negative
    // positions, whose offsets are negative.
    const std::int64_t offset = RecordsOffset + std::int64_t{THashRecord::Size} * K;
    file_.seek(K < 0 ? std::min<std::int64_t>(offset, -1) : offset);
    readInto(record_.Bytes);
}

std::int64_t HashArchive::fileRecords() const
{
    return (file_.size() - RecordsOffset) / std::int64_t{THashRecord::Size};
}
