#include "runtime/ByteFile.h"
#include "tests/support/FileTesting.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using runtime::ByteFile;

// A file whose full name is exactly `length` characters, made of folders of 100.
std::string existingFileNamed(const TestFolder& folder, std::size_t length)
{
    std::string name = folder.root().string();
    while (length - name.size() > 101) {
        name += '/' + std::string(100, 'd');
        std::filesystem::create_directory(name);
    }
    name += '/' + std::string(length - name.size() - 1, 'f');
    std::ofstream(name) << "kept";
    return name;
}

std::string readAll(ByteFile& file, std::size_t count)
{
    std::string bytes(count, '\0');
    bytes.resize(file.read(bytes.data(), count));
    return bytes;
}

// ---------------------------------------------------------------------------------------
// Failed opens: the code, no file left open, and an existing file left as it was.

enum class Opening { Existing, Create, Both };

struct OpenFailure {
    const char* name;
    Opening opening;
    std::string (*prepare)(const TestFolder& folder);
    int code;
};

const OpenFailure openFailures[] = {
    {"MissingFile", Opening::Existing, [](const TestFolder& f) { return f.path("absent"); }, 2},
    {"MissingFolderOnTheWay", Opening::Both,
     [](const TestFolder& f) { return f.path("absent/file"); }, 3},
    {"MissingFolderOnTheWayWithBackslashes", Opening::Both,
     [](const TestFolder& f) { return f.root().string() + "\\absent\\file"; }, 3},
    {"FileUsedAsFolder", Opening::Both,
     [](const TestFolder& f) { return f.write("plain", "kept") + "/file"; }, 3},
    {"EmptyName", Opening::Both, [](const TestFolder&) { return std::string(); }, 3},
    {"ReadOnlyFile", Opening::Both,
     [](const TestFolder& f) { return f.writeReadOnly("locked", "kept"); }, 5},
    {"Folder", Opening::Both, [](const TestFolder& f) { return f.makeFolder("folder"); }, 5},
};

class ByteFileOpenFailure : public testing::TestWithParam<OpenFailure> {};

TEST_P(ByteFileOpenFailure, RaisesTheCodeAndLeavesTheFileAlone)
{
    const OpenFailure& row = GetParam();
    TestFolder folder;
    const std::string name = row.prepare(folder);
    const bool regular = std::filesystem::is_regular_file(name);
    const std::string before = regular ? TestFolder::read(name) : std::string();

    if (row.opening != Opening::Create) {
        ByteFile file;
        EXPECT_EQ(raisedCode([&] { file.openExisting(name); }), row.code) << "openExisting";
        EXPECT_FALSE(file.isOpen());
    }
    if (row.opening != Opening::Existing) {
        ByteFile file;
        EXPECT_EQ(raisedCode([&] { file.create(name); }), row.code) << "create";
        EXPECT_FALSE(file.isOpen());
    }
    if (regular) {
        EXPECT_EQ(TestFolder::read(name), before);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path("absent")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteFileOpenFailure, testing::ValuesIn(openFailures), RowName());

TEST(ByteFileOpen, NameOf259CharactersOpens)
{
    TestFolder folder;
    const std::string name = existingFileNamed(folder, 259);
    ByteFile file;
    file.openExisting(name);
    EXPECT_EQ(readAll(file, 10), "kept");
}

TEST(ByteFileOpen, CreateEmptiesAnExistingFileAndMakesAMissingOne)
{
    TestFolder folder;
    const std::string existing = folder.write("existing", "old bytes");
    ByteFile file;
    file.create(existing);
    EXPECT_EQ(file.size(), 0);
    EXPECT_TRUE(file.eof());
    file.close();
    EXPECT_EQ(TestFolder::read(existing), "");

    file.create(folder.path("fresh"));
    file.write("new", 3);
    file.close();
    EXPECT_EQ(TestFolder::read(folder.path("fresh")), "new");
}

TEST(ByteFileOpen, BackslashSeparatesFolders)
{
    TestFolder folder;
    folder.makeFolder("dir/sub");
    const std::string windowsName = folder.root().string() + "\\dir\\sub\\file";
    ByteFile file;
    file.create(windowsName);
    file.write("abc", 3);
    file.close();
    EXPECT_EQ(TestFolder::read(folder.path("dir/sub/file")), "abc");

    file.openExisting(windowsName);
    EXPECT_EQ(readAll(file, 10), "abc");
}

// A name in any script reaches the file a file manager shows under that name, and back.
TEST(ByteFileOpen, NonLatinNamesReachTheFileOfThatName)
{
    TestFolder folder;
    const std::string subfolder = folder.makeFolder("Überordner-東京");
    const std::string name = subfolder + "\\città-Ελλάδα-семена.txt";
    ByteFile file;
    file.create(name);
    file.write("abc", 3);
    file.close();
    const auto shown =
        folder.root() / systemtesting::pathOf("Überordner-東京/città-Ελλάδα-семена.txt");
    EXPECT_EQ(readFile(shown), "abc");
    EXPECT_EQ(runtime::existingFileSize(name), 3);

    file.openExisting(name);
    EXPECT_EQ(readAll(file, 10), "abc");
    file.close();
    const std::string renamed = subfolder + "/ünïcödé.txt";
    runtime::replaceFile(name, renamed);
    EXPECT_EQ(TestFolder::read(renamed), "abc");
    runtime::removeFile(renamed);
    EXPECT_FALSE(std::filesystem::exists(systemtesting::pathOf(renamed)));
}

// ---------------------------------------------------------------------------------------
// Operations on a file that is not open.

struct ClosedOperation {
    const char* name;
    void (*run)(ByteFile& file);
};

const ClosedOperation closedOperations[] = {
    {"Read",
     [](ByteFile& f) {
         char byte = 0;
         f.read(&byte, 1);
     }},
    {"Write", [](ByteFile& f) { f.write("x", 1); }},
    {"Seek", [](ByteFile& f) { f.seek(0); }},
    {"Position", [](ByteFile& f) { f.position(); }},
    {"Size", [](ByteFile& f) { f.size(); }},
    {"Eof", [](ByteFile& f) { f.eof(); }},
    {"Sync", [](ByteFile& f) { f.sync(); }},
    {"Buffered", [](ByteFile& f) { f.buffered(); }},
    {"Skip", [](ByteFile& f) { f.skip(0); }},
    {"Close", [](ByteFile& f) { f.close(); }},
};

class ByteFileNotOpen : public testing::TestWithParam<ClosedOperation> {};

TEST_P(ByteFileNotOpen, IsCode103)
{
    TestFolder folder;
    const std::string name = folder.write("file", "abc");

    ByteFile neverOpened;
    EXPECT_EQ(raisedCode([&] { GetParam().run(neverOpened); }), 103) << "never opened";

    ByteFile closed;
    closed.openExisting(name);
    closed.close();
    EXPECT_EQ(raisedCode([&] { GetParam().run(closed); }), 103) << "after close";

    ByteFile failed;
    EXPECT_EQ(raisedCode([&] { failed.openExisting(folder.path("absent")); }), 2);
    EXPECT_EQ(raisedCode([&] { GetParam().run(failed); }), 103) << "after a failed open";

    EXPECT_EQ(TestFolder::read(name), "abc");
}

INSTANTIATE_TEST_SUITE_P(Operations, ByteFileNotOpen, testing::ValuesIn(closedOperations),
                         RowName());

// ---------------------------------------------------------------------------------------
// Reading, writing and moving.

TEST(ByteFileRead, ReturnsTheMovedCountAndNoErrorAtTheEnd)
{
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("file", "abcde"));
    EXPECT_EQ(file.size(), 5);
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(readAll(file, 3), "abc");
    EXPECT_EQ(readAll(file, 10), "de");
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(readAll(file, 10), "");
    EXPECT_EQ(file.position(), 5);
}

TEST(ByteFileRead, EmptyFileIsAtItsEnd)
{
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("empty", ""));
    EXPECT_EQ(file.size(), 0);
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(readAll(file, 1), "");
}

// Block sizes on both sides of the read buffer, so copies that cross a buffer edge and
// reads that bypass the buffer all have to line up.
TEST(ByteFileRead, BlocksOfMixedSizesGiveTheBytesInOrder)
{
    std::string content(300'000, '\0');
    for (std::size_t index = 0; index < content.size(); ++index)
        content[index] = static_cast<char>((index * 7 + index / 251) & 0xFF);
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("big", content));

    std::string seen;
    for (const std::size_t block :
         std::vector<std::size_t>{1, 70'000, 3, 65'536, 65'535, 10, 200'000})
        seen += readAll(file, block);
    EXPECT_EQ(seen.size(), content.size());
    EXPECT_TRUE(seen == content);
    EXPECT_TRUE(file.eof());
}

// Scanning the read-ahead bytes in steps of every size, across buffer edges and mixed
// with plain reads and moves, gives the same bytes as reading them.
TEST(ByteFileBuffered, ScanningTheReadAheadBytesFollowsThePosition)
{
    std::string content(200'000, '\0');
    for (std::size_t index = 0; index < content.size(); ++index)
        content[index] = static_cast<char>((index * 13 + index / 509) & 0xFF);
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("big", content));

    std::string seen;
    for (const std::size_t step : std::vector<std::size_t>{1, 65'535, 1, 2, 70'000, 100'000}) {
        std::size_t left = step;
        while (left > 0) {
            const auto bytes = file.buffered();
            if (bytes.empty())
                break;
            const std::size_t take = std::min(left, bytes.size());
            seen.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
            file.skip(take);
            left -= take;
        }
        seen += readAll(file, 3);
    }
    EXPECT_EQ(seen.size(), content.size());
    EXPECT_TRUE(seen == content);
    EXPECT_EQ(file.position(), static_cast<std::int64_t>(content.size()));
    EXPECT_TRUE(file.buffered().empty());
    EXPECT_TRUE(file.eof());

    file.seek(65'530);
    const auto afterSeek = file.buffered();
    ASSERT_FALSE(afterSeek.empty());
    EXPECT_EQ(static_cast<char>(afterSeek.front()), content[65'530]);
}

// A write drops what was read ahead, so a scan sees the new bytes.
TEST(ByteFileBuffered, SeesItsOwnWrites)
{
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("file", "abcdef"));
    EXPECT_EQ(file.buffered().size(), 6u);
    file.skip(2);
    file.write("XY", 2);
    file.seek(0);
    const auto bytes = file.buffered();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abXYef");
}

TEST(ByteFileSeek, MovesTheReadPositionAnywhere)
{
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("file", "0123456789"));
    EXPECT_EQ(readAll(file, 2), "01");
    file.seek(7);
    EXPECT_EQ(readAll(file, 2), "78");
    file.seek(1);
    EXPECT_EQ(readAll(file, 3), "123");
    file.seek(10);
    EXPECT_TRUE(file.eof());
    file.seek(25);
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(readAll(file, 5), "");
    EXPECT_EQ(file.size(), 10);
}

TEST(ByteFileSeek, NegativeOffsetIsCode131AndKeepsThePosition)
{
    TestFolder folder;
    ByteFile file;
    file.openExisting(folder.write("file", "abc"));
    file.seek(1);
    EXPECT_EQ(raisedCode([&] { file.seek(-1); }), 131);
    EXPECT_EQ(readAll(file, 5), "bc");
}

TEST(ByteFileWrite, OverwritesAtThePositionAndExtendsAtTheEnd)
{
    TestFolder folder;
    const std::string name = folder.write("file", "abcdef");
    ByteFile file;
    file.openExisting(name);
    file.seek(2);
    file.write("XY", 2);
    EXPECT_EQ(file.position(), 4);
    EXPECT_EQ(readAll(file, 10), "ef");
    file.write("gh", 2);
    EXPECT_EQ(file.size(), 8);
    file.seek(0);
    EXPECT_EQ(readAll(file, 20), "abXYefgh");
    file.close();
    EXPECT_EQ(TestFolder::read(name), "abXYefgh");
}

// ---------------------------------------------------------------------------------------
// Bytes that someone else wrote are seen after a seek or a write of ours.

class ByteFileFreshness : public testing::Test {
protected:
    void SetUp() override { reader.openExisting(name); }

    void writeThroughAnotherByteFile(std::int64_t offset, const std::string& bytes)
    {
        ByteFile writer;
        writer.openExisting(name);
        writer.seek(offset);
        writer.write(bytes.data(), bytes.size());
    }

    TestFolder folder;
    const std::string name = folder.write("shared", "abcdefgh");
    ByteFile reader;
};

TEST_F(ByteFileFreshness, SeekSeesWhatAnotherByteFileWrote)
{
    EXPECT_EQ(readAll(reader, 1), "a");
    writeThroughAnotherByteFile(3, "XYZ");
    reader.seek(1);
    EXPECT_EQ(readAll(reader, 10), "bcXYZgh");
}

TEST_F(ByteFileFreshness, SeekSeesWhatAnotherStreamWrote)
{
    EXPECT_EQ(readAll(reader, 8), "abcdefgh");
    EXPECT_TRUE(reader.eof());

    std::ofstream(name, std::ios::binary | std::ios::app) << "ij";
    {
        std::fstream other(name, std::ios::binary | std::ios::in | std::ios::out);
        other.seekp(0);
        other << "A";
    }

    reader.seek(0);
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(readAll(reader, 20), "Abcdefghij");
}

TEST_F(ByteFileFreshness, OwnWriteDropsTheReadBuffer)
{
    EXPECT_EQ(readAll(reader, 1), "a");
    writeThroughAnotherByteFile(4, "Q");
    reader.write("B", 1);
    EXPECT_EQ(readAll(reader, 10), "cdQfgh");
}

// ---------------------------------------------------------------------------------------
// Replacing and removing whole files.

TEST(ReplaceFile, PutsTheSourceInPlaceOfTheTarget)
{
    TestFolder folder;
    folder.write("new.tmp", "new");
    folder.write("list.txt", "old");
    runtime::replaceFile(folder.root().string() + "\\new.tmp",
                         folder.root().string() + "\\list.txt");
    EXPECT_EQ(TestFolder::read(folder.path("list.txt")), "new");
    EXPECT_FALSE(std::filesystem::exists(folder.path("new.tmp")));
}

TEST(ReplaceFile, ReadOnlyTargetIsRefusedAndBothStay)
{
    TestFolder folder;
    const std::string source = folder.write("new.tmp", "new");
    const std::string target = folder.writeReadOnly("list.txt", "old");
    EXPECT_EQ(raisedCode([&] { runtime::replaceFile(source, target); }), 5);
    EXPECT_EQ(TestFolder::read(target), "old");
    EXPECT_EQ(TestFolder::read(source), "new");
}

TEST(ReplaceFile, MissingSourceIsCode2)
{
    TestFolder folder;
    const std::string target = folder.write("list.txt", "old");
    EXPECT_EQ(raisedCode([&] { runtime::replaceFile(folder.path("absent"), target); }), 2);
    EXPECT_EQ(TestFolder::read(target), "old");
}

TEST(RemoveFile, RemovesAFileAndIgnoresAMissingOne)
{
    TestFolder folder;
    folder.write("file", "x");
    runtime::removeFile(folder.root().string() + "\\file");
    EXPECT_FALSE(std::filesystem::exists(folder.path("file")));
    EXPECT_EQ(raisedCode([&] { runtime::removeFile(folder.path("file")); }), -1);
}

// Windows refuses to delete a read-only file, as it refuses to write it.
TEST(RemoveFile, ReadOnlyFileIsRefusedAndStays)
{
    TestFolder folder;
    const std::string name = folder.writeReadOnly("locked", "kept");
    EXPECT_EQ(raisedCode([&] { runtime::removeFile(name); }), 5);
    EXPECT_EQ(TestFolder::read(name), "kept");
}

} // namespace
