#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Builders for archive bytes, written field by field at the layout's offsets, independently
// of the reader.

struct HeaderFields {
    std::string TableID{};
    std::uint8_t Version = 0;
    std::int32_t Cardinality = 0;
    std::int32_t FreeRecords = 0;
    std::int32_t Count = 0;
    std::uint8_t HashLevels = 0;
    std::uint8_t HashStatus = 0;
};

struct RecordFields {
    std::int32_t UrlID = 0;
    std::string Url{};
    std::uint8_t Day = 0;
    std::uint8_t Month = 0;
    std::uint8_t Year = 0;
    std::uint8_t LastVisitDay = 0;
    std::uint8_t LastVisitMonth = 0;
    std::uint8_t LastVisitYear = 0;
    std::uint8_t Status = 0;
};

inline void putInt32(std::string& image, std::size_t offset, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t index = 0; index < 4; ++index)
        image[offset + index] = static_cast<char>((bits >> (8 * index)) & 0xFF);
}

inline void putByte(std::string& image, std::size_t offset, std::uint8_t value)
{
    image[offset] = static_cast<char>(value);
}

// A short string; `text` up to 255 bytes follows the length byte, zeros fill the rest.
inline void putShortString(std::string& image, std::size_t offset, const std::string& text)
{
    image[offset] = static_cast<char>(text.size());
    image.replace(offset + 1, text.size(), text);
}

inline std::string headerBytes(const HeaderFields& fields)
{
    std::string image(532, '\0');
    putShortString(image, 0, fields.TableID);
    putByte(image, 512, fields.Version);
    putInt32(image, 516, fields.Cardinality);
    putInt32(image, 520, fields.FreeRecords);
    putInt32(image, 524, fields.Count);
    putByte(image, 528, fields.HashLevels);
    putByte(image, 529, fields.HashStatus);
    return image;
}

inline std::string recordBytes(const RecordFields& fields)
{
    std::string image(268, '\0');
    putInt32(image, 0, fields.UrlID);
    putShortString(image, 4, fields.Url);
    putByte(image, 260, fields.Day);
    putByte(image, 261, fields.Month);
    putByte(image, 262, fields.Year);
    putByte(image, 263, fields.LastVisitDay);
    putByte(image, 264, fields.LastVisitMonth);
    putByte(image, 265, fields.LastVisitYear);
    putByte(image, 266, fields.Status);
    return image;
}

// Record K of the usual small fixtures: Url ID 100 + K and an address naming K.
inline std::string numberedRecord(int K)
{
    return recordBytes({.UrlID = 100 + K,
                        .Url = "http://www.example.it/page" + std::to_string(K),
                        .Day = static_cast<std::uint8_t>(K + 1),
                        .Month = 3,
                        .Year = 7,
                        .LastVisitDay = 20,
                        .LastVisitMonth = 11,
                        .LastVisitYear = 8,
                        .Status = 1});
}

inline std::string archiveBytes(std::int32_t cardinality, int records)
{
    std::string bytes = headerBytes({.TableID = "Prova", .Version = 1, .Cardinality = cardinality});
    for (int K = 0; K < records; ++K)
        bytes += numberedRecord(K);
    return bytes;
}
