#include "ombrasco/HashArchive.h"
#include "tests/ombrasco/ArchiveFiles.h"
#include "tests/support/FileTesting.h"

#include "runtime/Errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

template <std::size_t N>
std::array<unsigned char, N> image(const std::string& bytes)
{
    std::array<unsigned char, N> result{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), N), result.begin());
    return result;
}

class ArchiveFile : public ::testing::Test {
protected:
    fs::path write(const std::string& bytes)
    {
        fs::path path = folder.root() / "test.hash";
        writeFile(path, bytes);
        return path;
    }

    void open(const std::string& bytes)
    {
        archive.open(write(bytes).string());
        archive.LoadHeader();
    }

    TestFolder folder;
    HashArchive archive;
};

// Every field gets a value of its own and the fillers are set, so a field read at the wrong
// offset or with the wrong width picks up a neighbour's bytes.
TEST(HashHeaderLayout, DecodesEveryFieldAtItsOffset)
{
    std::string bytes = headerBytes({.TableID = "URL table",
                                     .Version = 0xA1,
                                     .Cardinality = 0x01020304,
                                     .FreeRecords = -2,
                                     .Count = 0x7FFFFFFF,
                                     .HashLevels = 0xB2,
                                     .HashStatus = 0xC3});
    for (const std::size_t filler : {256u, 300u, 511u, 513u, 514u, 515u, 530u, 531u})
        bytes[filler] = '\xEE';
    THashHeader header;
    header.Bytes = image<THashHeader::Size>(bytes);

    EXPECT_EQ(header.TableID(), "URL table");
    EXPECT_EQ(header.Version(), 0xA1);
    EXPECT_EQ(header.Cardinality(), 0x01020304);
    EXPECT_EQ(header.FreeRecords(), -2);
    EXPECT_EQ(header.Count(), 0x7FFFFFFF);
    EXPECT_EQ(header.HashLevels(), 0xB2);
    EXPECT_EQ(header.HashStatus(), 0xC3);
}

TEST(HashRecordLayout, DecodesEveryFieldAtItsOffset)
{
    std::string bytes = recordBytes({.UrlID = -0x01020304,
                                     .Url = "http://www.ansa.it/",
                                     .Day = 31,
                                     .Month = 12,
                                     .Year = 9,
                                     .LastVisitDay = 28,
                                     .LastVisitMonth = 2,
                                     .LastVisitYear = 10,
                                     .Status = 0xFE});
    bytes[267] = '\xEE';
    THashRecord record;
    record.Bytes = image<THashRecord::Size>(bytes);

    EXPECT_EQ(record.UrlID(), -0x01020304);
    EXPECT_EQ(record.Url(), "http://www.ansa.it/");
    EXPECT_EQ(record.Day(), 31);
    EXPECT_EQ(record.Month(), 12);
    EXPECT_EQ(record.Year(), 9);
    EXPECT_EQ(record.LastVisitDay(), 28);
    EXPECT_EQ(record.LastVisitMonth(), 2);
    EXPECT_EQ(record.LastVisitYear(), 10);
    EXPECT_EQ(record.Status(), 0xFE);
}

TEST(ShortString, TakesExactlyTheLengthByteOfText)
{
    std::string all255;
    for (int value = 1; value <= 255; ++value)
        all255 += static_cast<char>(value);
    const std::string controls{"a\0b\r\nc\x7F\x80\x9D\xA0\xFF", 11};

    struct Case {
        const char* name;
        std::string stored; // the 255 character bytes after the length byte
        int length;
        std::string expected;
    };
    const Case cases[] = {
        {"EmptyWithStrayBytes", "leftover", 0, ""},
        {"StrayBytesAfterText", "abcxyz", 3, "abc"},
        {"LengthCoversZeros", "ab", 4, std::string("ab\0\0", 4)},
        {"ControlAndHighBytesKept", controls, 11, controls},
        {"Length255ReadsAll", all255, 255, all255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<unsigned char, 256> bytes{};
        bytes[0] = static_cast<unsigned char>(c.length);
        std::copy_n(c.stored.begin(), std::min<std::size_t>(c.stored.size(), 255),
                    bytes.begin() + 1);
        EXPECT_EQ(ShortString(bytes.data()), c.expected);
    }
}

TEST(RecordLines, ShowsYearsAfter2000)
{
    struct Case {
        std::uint8_t year;
        std::uint8_t lastVisitYear;
        const char* yearLine;
        const char* lastVisitYearLine;
    };
    const Case cases[] = {
        {0, 0, "Year: 2000", "Last Visit Year: 2000"},
        {7, 8, "Year: 2007", "Last Visit Year: 2008"},
        {255, 128, "Year: 2255", "Last Visit Year: 2128"},
    };
    for (const Case& c : cases) {
        THashRecord record;
        record.Bytes = image<THashRecord::Size>(
            recordBytes({.Year = c.year, .LastVisitYear = c.lastVisitYear}));
        const auto lines = recordLines(record);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[4], c.yearLine);
        EXPECT_EQ(lines[7], c.lastVisitYearLine);
    }
}

TEST(FileRecords, CountsWholeRecordsRoundedTowardZero)
{
    struct Case {
        std::size_t size;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, -1},  {264, -1},          {265, 0},
        {531, 0}, {532, 0},           {799, 0},
        {800, 1}, {532 + 268 * 3, 3}, {532 + 268 * 3 + 267, 3},
    };
    TestFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path path = folder.root() / "sized.hash";
        writeFile(path, std::string(c.size, '\x55'));
        HashArchive archive;
        archive.open(path.string());
        EXPECT_EQ(archive.fileRecords(), c.expected);
        archive.close();
    }
}

TEST_F(ArchiveFile, LoadsRecordsByPositionAndKeepsTheLastPastTheEnd)
{
    open(archiveBytes(2, 3));

    archive.LoadRecord(2);
    EXPECT_EQ(archive.record().UrlID(), 102);
    EXPECT_EQ(archive.record().Url(), "http://www.example.it/page2");

    for (const std::int32_t pastTheEnd : {3, 8012996, 8012997, 2147483647}) {
        SCOPED_TRACE(pastTheEnd);
        archive.LoadRecord(pastTheEnd);
        EXPECT_EQ(archive.record().Bytes, image<THashRecord::Size>(numberedRecord(2)));
    }

    archive.LoadRecord(0);
    EXPECT_EQ(archive.record().UrlID(), 100);
}

TEST_F(ArchiveFile, NegativePositionFailsAtTheMoveAndKeepsTheRecord)
{
    open(archiveBytes(2, 3));
    archive.LoadRecord(1);

    // Position -1 would land inside the header; it fails like every other negative one.
    for (const std::int32_t negative : {-1, -2, -2147483647 - 1}) {
        SCOPED_TRACE(negative);
        EXPECT_EQ(raisedCode([&] { archive.LoadRecord(negative); }), runtime::IoCode::NegativeSeek);
        EXPECT_EQ(archive.record().UrlID(), 101);
    }
}

TEST_F(ArchiveFile, ArchiveOfJustAHeaderReadsNoRecord)
{
    open(headerBytes({.TableID = "solo testata", .Cardinality = 4}));

    EXPECT_EQ(archive.fileRecords(), 0);
    EXPECT_EQ(archive.header().TableID(), "solo testata");
    EXPECT_EQ(archive.header().Cardinality(), 4);
    archive.LoadRecord(0);
    EXPECT_EQ(archive.record().Bytes, THashRecord{}.Bytes);
}

TEST_F(ArchiveFile, ShortHeaderKeepsWhatTheFileHeld)
{
    open(headerBytes({.TableID = "tronco", .Version = 9, .Cardinality = 5}).substr(0, 516));

    EXPECT_EQ(archive.header().TableID(), "tronco");
    EXPECT_EQ(archive.header().Version(), 9);
    EXPECT_EQ(archive.header().Cardinality(), 0);
    EXPECT_EQ(archive.fileRecords(), 0);
}

// A partial record fills the front of the record and leaves the tail of the one before.
TEST_F(ArchiveFile, PartialRecordFillsOnlyWhatTheFileHolds)
{
    const std::string partial =
        recordBytes({.UrlID = 7, .Url = "http://short.it/", .Day = 9, .Status = 3}).substr(0, 168);
    open(archiveBytes(1, 1) + partial);
    EXPECT_EQ(archive.fileRecords(), 1);

    archive.LoadRecord(0);
    archive.LoadRecord(1);

    const THashRecord& record = archive.record();
    EXPECT_EQ(record.UrlID(), 7);
    EXPECT_EQ(record.Url(), "http://short.it/");
    const THashRecord first{image<THashRecord::Size>(numberedRecord(0))};
    EXPECT_EQ(record.Day(), first.Day());
    EXPECT_EQ(record.Status(), first.Status());
    EXPECT_TRUE(
        std::equal(record.Bytes.begin() + 168, record.Bytes.end(), first.Bytes.begin() + 168));
}

TEST_F(ArchiveFile, RecordsChangedByAnotherProgramAreReadAfresh)
{
    const fs::path path = write(archiveBytes(2, 3));
    archive.open(path.string());
    archive.LoadHeader();
    archive.LoadRecord(1);

    {
        std::fstream other(path, std::ios::in | std::ios::out | std::ios::binary);
        other.seekp(532 + 268);
        other.write(recordBytes({.UrlID = 555}).data(), 268);
    }
    archive.LoadRecord(1);
    EXPECT_EQ(archive.record().UrlID(), 555);
}

TEST(HashArchiveNotOpen, EveryFileStepFailsWith103)
{
    HashArchive archive;
    EXPECT_EQ(raisedCode([&] { archive.LoadRecord(0); }), runtime::IoCode::FileNotOpen);
    EXPECT_EQ(raisedCode([&] { archive.LoadRecord(-1); }), runtime::IoCode::FileNotOpen);
    EXPECT_EQ(raisedCode([&] { archive.close(); }), runtime::IoCode::FileNotOpen);
}

TEST(HashArchiveOpen, RefusesReadOnlyAndMissingArchives)
{
    TestFolder folder;
    const fs::path readOnly = folder.root() / "readonly.hash";
    writeFile(readOnly, archiveBytes(0, 1));
    makeReadOnly(readOnly);

    HashArchive archive;
    EXPECT_EQ(raisedCode([&] { archive.open(readOnly.string()); }), runtime::IoCode::AccessDenied);
    EXPECT_EQ(raisedCode([&] { archive.open((folder.root() / "missing.hash").string()); }),
              runtime::IoCode::FileNotFound);
}

// Twenty million records as a sparse file: offsets past 2 GB and past 4 GB are read where
// they lie.
TEST_F(ArchiveFile, HugeArchiveReadsRecordsBeyondTwoGigabytes)
{
    constexpr std::int64_t Records = 20'000'000;
    const fs::path path = write(archiveBytes(Records - 1, 1));
    const std::int32_t farPositions[] = {9'000'000, 16'100'000};
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        for (const std::int32_t K : farPositions) {
            file.seekp(532 + 268 * std::int64_t{K});
            file.write(numberedRecord(K).data(), 268);
        }
    }
    fs::resize_file(path, 532 + 268 * Records);
    archive.open(path.string());
    archive.LoadHeader();

    EXPECT_EQ(archive.fileRecords(), Records);
    for (const std::int32_t K : farPositions) {
        archive.LoadRecord(K);
        EXPECT_EQ(archive.record().UrlID(), 100 + K);
        archive.LoadRecord(K + 1);
        EXPECT_EQ(archive.record().UrlID(), 0);
    }
}

// The sample writer and the reader agree on the layout.
TEST(SampleArchiveScript, WritesWhatTheReaderReads)
{
    TestFolder folder;
    const fs::path path = folder.root() / "sample.hash";
    const std::string command = "python3 '" ZEBRIK_SOURCE_DIR "/scripts/make-sample-archive.py' '" +
                                path.string() + "' --records 5 --table-id 'Crawl 2007'";
    if (std::system("python3 -c '' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(std::system(command.c_str()), 0);

    HashArchive archive;
    archive.open(path.string());
    archive.LoadHeader();
    EXPECT_EQ(archive.header().TableID(), "Crawl 2007");
    EXPECT_EQ(archive.header().Cardinality(), 4);
    EXPECT_EQ(archive.header().Count(), 5);
    EXPECT_EQ(archive.fileRecords(), 5);
    for (std::int32_t K = 0; K < 5; ++K) {
        archive.LoadRecord(K);
        const THashRecord& record = archive.record();
        EXPECT_EQ(record.UrlID(), K + 1);
        EXPECT_EQ(record.Url().rfind("http://www.", 0), 0u) << record.Url();
        EXPECT_GE(record.Month(), 1);
        EXPECT_LE(record.Month(), 12);
        EXPECT_GE(record.Year() + 2000, 2004);
    }
}

} // namespace
