// The archive reader against a plain decode of the file's bytes. The input's front is the
// archive; its back chooses up to eight record positions, near the records or anywhere in
// 32 bits. Each read must leave the image the file's bytes at 532 + 268 K where the file
// has them and the previous image elsewhere; a negative position fails with code 131 and
// changes nothing.

#include "fuzz/FuzzSupport.h"
#include "ombrasco/HashArchive.h"
#include "runtime/Errors.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t HeaderSize = 532;
constexpr std::int64_t RecordSize = 268;

template <std::size_t N>
void plainRead(std::array<unsigned char, N>& image, const std::string& file, std::int64_t offset)
{
    if (offset >= static_cast<std::int64_t>(file.size()))
        return;
    const std::size_t start = static_cast<std::size_t>(offset);
    const std::size_t count = std::min(N, file.size() - start);
    std::memcpy(image.data(), file.data() + start, count);
}

std::int32_t plainInt32(const unsigned char* bytes)
{
    std::int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::string plainShortString(const unsigned char* bytes)
{
    return std::string(bytes + 1, bytes + 1 + bytes[0]);
}

template <std::size_t N>
void expectImage(const char* what, const std::array<unsigned char, N>& expected,
                 const std::array<unsigned char, N>& actual)
{
    if (expected != actual)
        fuzzing::fail(what, std::string(expected.begin(), expected.end()),
                      std::string(actual.begin(), actual.end()));
}

void expectHeaderFields(const THashHeader& header)
{
    const unsigned char* bytes = header.Bytes.data();
    fuzzing::expectEqual("Table ID", plainShortString(bytes), header.TableID());
    fuzzing::expectEqual<int>("Version", bytes[512], header.Version());
    fuzzing::expectEqual("Cardinality", plainInt32(bytes + 516), header.Cardinality());
    fuzzing::expectEqual("Free Records", plainInt32(bytes + 520), header.FreeRecords());
    fuzzing::expectEqual("Count", plainInt32(bytes + 524), header.Count());
    fuzzing::expectEqual<int>("Hash Levels", bytes[528], header.HashLevels());
    fuzzing::expectEqual<int>("Hash Status", bytes[529], header.HashStatus());
}

void expectRecordFields(const THashRecord& record)
{
    const unsigned char* bytes = record.Bytes.data();
    fuzzing::expectEqual("Url ID", plainInt32(bytes), record.UrlID());
    fuzzing::expectEqual("Url", plainShortString(bytes + 4), record.Url());
    const std::array<int, 7> fields = {
        record.Day(),          record.Month(),          record.Year(),
        record.LastVisitDay(), record.LastVisitMonth(), record.LastVisitYear(),
        record.Status()};
    for (std::size_t index = 0; index < fields.size(); ++index)
        fuzzing::expectEqual<int>("date or status byte", bytes[260 + index], fields[index]);
}

std::int64_t plainFileRecords(std::int64_t size)
{
    // Rounded toward zero, also below the header's size.
    const std::int64_t beyond = size - HeaderSize;
    return beyond >= 0 ? beyond / RecordSize : -(-beyond / RecordSize);
}

std::vector<std::int32_t> positions(FuzzedDataProvider& input)
{
    std::vector<std::int32_t> chosen(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (std::int32_t& position : chosen) {
        position = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int32_t>(-2, 20)
                                       : input.ConsumeIntegral<std::int32_t>();
    }
    return chosen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string name = (fuzzing::scratch().path() / "archive.hash").string();
    FuzzedDataProvider input(data, size);
    const std::vector<std::int32_t> chosen = positions(input);
    const std::string file = input.ConsumeRemainingBytesAsString();
    fuzzing::writeBytes(name, file);

    HashArchive archive;
    archive.open(name);
    archive.LoadHeader();
    THashHeader header;
    plainRead(header.Bytes, file, 0);
    expectImage("header", header.Bytes, archive.header().Bytes);
    expectHeaderFields(archive.header());
    fuzzing::expectEqual("file records", plainFileRecords(static_cast<std::int64_t>(file.size())),
                         archive.fileRecords());

    THashRecord record;
    for (const std::int32_t position : chosen) {
        try {
            archive.LoadRecord(position);
            fuzzing::expectEqual("a negative position fails", false, position < 0);
        } catch (const runtime::IoError& error) {
            fuzzing::expectEqual("failing position", true, position < 0);
            fuzzing::expectEqual("error code", runtime::IoCode::NegativeSeek, error.code());
        }
        if (position >= 0)
            plainRead(record.Bytes, file, HeaderSize + RecordSize * position);
        expectImage("record", record.Bytes, archive.record().Bytes);
        expectRecordFields(archive.record());
    }
    archive.close();
    return 0;
}
