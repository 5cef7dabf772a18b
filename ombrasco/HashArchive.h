#pragma once

#include "runtime/ByteFile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The hash archive: a 532-byte header followed by 268-byte address records, written by a
// program outside these tools. The reader only reads; it keeps the file open between
// reads, so each record display costs one move and one read whatever the archive's size.
//
// Header and record are kept as the bytes the file held, and each field is decoded from
// its fixed little-endian offset. A read that meets the end of the file fills what it can
// and leaves the rest of the image as it was, so the images are never rebuilt from fields.

// A short string in the file: a length byte and 255 character bytes; only the first
// `length` of them are text, whatever their values.
std::string ShortString(const unsigned char* bytes);

struct THashHeader {
    static constexpr std::size_t Size = 532;
    std::array<unsigned char, Size> Bytes{};

    std::string TableID() const;
    std::uint8_t Version() const;
    std::int32_t Cardinality() const;
    std::int32_t FreeRecords() const;
    std::int32_t Count() const;
    std::uint8_t HashLevels() const;
    std::uint8_t HashStatus() const;
};

struct THashRecord {
    static constexpr std::size_t Size = 268;
    std::array<unsigned char, Size> Bytes{};

    std::int32_t UrlID() const;
    std::string Url() const;
    // Dates are day, month and years after 2000, one byte each.
    std::uint8_t Day() const;
    std::uint8_t Month() const;
    std::uint8_t Year() const;
    std::uint8_t LastVisitDay() const;
    std::uint8_t LastVisitMonth() const;
    std::uint8_t LastVisitYear() const;
    std::uint8_t Status() const;
};

// The lines the browser shows; the file records count is passed in because it is taken
// from the file when the header is shown, not from the header.
std::vector<std::string> headerLines(const THashHeader& header, std::int64_t fileRecords);
std::vector<std::string> recordLines(const THashRecord& record);

class HashArchive {
public:
    static constexpr std::int64_t RecordsOffset = THashHeader::Size;

    // Opens an existing archive. The open asks for write access although nothing is ever
    // written, so a read-only archive is refused; so is anything but a file on a disk, as
    // a folder is ("File access denied").
    void open(const std::string& name);
    void close();

    // Reads the header from the current position; the browser calls it right after open.
    void LoadHeader();
    // Reads record K. A position past the end of the file reads nothing; a negative one
    // fails at the move.
    void LoadRecord(std::int32_t K);

    // Whole records after the header, rounded toward zero: -1 for a file of 264 bytes or
    // fewer, 0 up to 799 bytes.
    std::int64_t fileRecords() const;

    const THashHeader& header() const { return header_; }
    const THashRecord& record() const { return record_; }

private:
    template <std::size_t N>
    void readInto(std::array<unsigned char, N>& image);

    runtime::ByteFile file_;
    THashHeader header_;
    THashRecord record_;
    // Filled by every read and never looked at, as the reads name a place for it.
    std::int32_t bytesRead_ = 0;
};
