#include "ombrasco/TForm1.h"
#include "tests/ombrasco/ArchiveFiles.h"
#include "tests/support/FileTesting.h"

#include "runtime/AnsiText.h"
#include "runtime/ErrorBox.h"
#include "runtime/Paths.h"
#include "tests/support/ErrorBoxRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

Texts lines(const QPlainTextEdit* box)
{
    Texts result;
    if (box->toPlainText().isEmpty())
        return result;
    for (const QString& line : box->toPlainText().split(QLatin1Char('\n')))
        result.push_back(runtime::fromQString(line));
    return result;
}

Texts recordLines(int K)
{
    THashRecord record;
    const std::string bytes = numberedRecord(K);
    std::copy(bytes.begin(), bytes.end(), record.Bytes.begin());
    return recordLines(record);
}

const Texts ZeroRecordLines = {
    "Url: ",
    "Url ID: 0",
    "Day: 0",
    "Month: 0",
    "Year: 2000",
    "Last Visit Day: 0",
    "Last Visit Month: 0",
    "Last Visit Year: 2000",
    "Status: 0",
};

// The program folder is a temporary folder; error boxes are recorded instead of shown.
class BrowserWindow : public ::testing::Test {
public:
    fs::path dataFiles() const { return folder.root() / "DataFiles"; }
    fs::path settings() const { return dataFiles() / "hash_filename.txt"; }

    void writeArchive(const std::string& bytes, const std::string& name = "test.hash")
    {
        writeFile(dataFiles() / name, bytes);
        writeFile(settings(), name + "\r\n");
    }

protected:
    void SetUp() override
    {
        runtime::overrideExecutablePath((folder.root() / "Ombrasco").string());
        fs::create_directory(dataFiles());
    }

    void TearDown() override
    {
        form.reset();
        runtime::overrideExecutablePath({});
    }

    void start()
    {
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Collects the boxes that `action` shows.
    Texts boxesOf(const std::function<void()>& action)
    {
        boxes.clear();
        action();
        return std::exchange(boxes, {});
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void clickVai(const char* text)
    {
        form->EditPos->setText(runtime::toQString(text));
        click(form->Button3);
    }

    Texts shown() const { return lines(form->Records); }

    TestFolder folder;
    ErrorBoxRecorder recorder;
    Texts& boxes = recorder.texts;
    std::unique_ptr<TForm1> form;
};

TEST_F(BrowserWindow, StartShowsHeaderAndFirstRecord)
{
    writeArchive(headerBytes({.TableID = "Tabella URL",
                              .Version = 3,
                              .Cardinality = 2,
                              .FreeRecords = -1,
                              .Count = 40,
                              .HashLevels = 2,
                              .HashStatus = 255}) +
                 numberedRecord(0) + numberedRecord(1) + numberedRecord(2));
    start();

    EXPECT_EQ(boxes, Texts{});
    EXPECT_EQ(lines(form->Head),
              (Texts{"Table ID: Tabella URL", "Version: 3", "Cardinality: 2", "Free Records: -1",
                     "Count: 40", "Hash Levels: 2", "Hash Status: 255", " ", "File Records: 3"}));
    EXPECT_EQ(shown(), (Texts{"Url: http://www.example.it/page0", "Url ID: 100", "Day: 1",
                              "Month: 3", "Year: 2007", "Last Visit Day: 20",
                              "Last Visit Month: 11", "Last Visit Year: 2008", "Status: 1"}));
    EXPECT_EQ(form->EditPos->text(), "0");
    EXPECT_EQ(form->windowTitle(), "Tool per visualizzare records in archivio HASH.");
}

TEST_F(BrowserWindow, SettingsFileNamesTheArchiveOnItsFirstLine)
{
    writeFile(dataFiles() / "first.hash", headerBytes({.TableID = "prima"}));
    writeFile(dataFiles() / "second.hash", headerBytes({.TableID = "seconda"}));
    writeFile(settings(), "first.hash\r\nsecond.hash\r\n");
    start();

    EXPECT_EQ(boxes, Texts{});
    EXPECT_EQ(lines(form->Head).front(), "Table ID: prima");
}

TEST_F(BrowserWindow, OpensItsArchiveUnderAnAccentedOrNonLatinFolder)
{
    const std::pair<const char*, const char*> cases[] = {{"Università", "prima"},
                                                         {"Архив アーカイブ", "seconda"}};
    for (const auto& [folderName, tableID] : cases) {
        SCOPED_TRACE(folderName);
        const fs::path programFolder = folder.root() / systemtesting::pathOf(folderName);
        fs::create_directories(programFolder / "DataFiles");
        writeFile(programFolder / "DataFiles" / "hash_filename.txt", "è.hash\r\n");
        writeFile(programFolder / "DataFiles" / systemtesting::pathOf("è.hash"),
                  headerBytes({.TableID = tableID}));
        runtime::overrideExecutablePath(systemtesting::nameOf(programFolder / "Ombrasco"));
        boxes.clear();
        start();

        EXPECT_EQ(boxes, Texts{});
        EXPECT_EQ(lines(form->Head).front(), std::string("Table ID: ") + tableID);
    }
}

// Text as Notepad saves it in "UTF-16 LE" or "UTF-16 BE": a byte-order mark, then each
// character in two bytes.
std::string utf16Text(std::u16string_view text, std::endian order)
{
    std::string bytes;
    for (const char16_t unit : u"\uFEFF" + std::u16string(text)) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += order == std::endian::big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Notepad saves the settings in UTF-8, with or without a byte-order mark, in UTF-16 with one,
// or in the ANSI code page; each names the same archive.
TEST_F(BrowserWindow, SettingsNameTheArchiveInUtf8Utf16OrTheAnsiCodePage)
{
    const std::string ByteOrderMark = "\xEF\xBB\xBF";
    const std::string accented = "Università é già.hash";
    // "č" (U+010D) and "Ċ" (U+010A) hold a byte 13 and a byte 10 in UTF-16.
    const std::string nonLatin = "Účet č Ċ Архив.hash";
    const std::u16string nonLatinLines = u"Účet č Ċ Архив.hash\r\nother.hash\r\n";
    struct Case {
        const char* name;
        std::string settings;
        std::string archive;
    };
    const Case cases[] = {
        {"Utf8", accented + "\r\n", accented},
        {"Utf8WithByteOrderMark", ByteOrderMark + accented + "\r\n", accented},
        {"AsciiWithByteOrderMark", ByteOrderMark + "plain.hash\r\n", "plain.hash"},
        {"Ansi", systemtesting::ansiCodePageText(accented) + "\r\n", accented},
        {"Utf16LittleEndian", utf16Text(nonLatinLines, std::endian::little), nonLatin},
        {"Utf16BigEndian", utf16Text(nonLatinLines, std::endian::big), nonLatin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeFolder(dataFiles());
        fs::create_directory(dataFiles());
        writeFile(dataFiles() / systemtesting::pathOf(c.archive), headerBytes({.TableID = c.name}));
        writeFile(settings(), c.settings);

        ASSERT_EQ(boxesOf([&] { start(); }), Texts{});
        EXPECT_EQ(lines(form->Head).front(), std::string("Table ID: ") + c.name);
        form.reset();
    }
}

// A device or a pipe may answer a read late or never; the window must not wait on one.
TEST_F(BrowserWindow, DeviceNamedAsTheArchiveIsRefused)
{
    for (const systemtesting::DeviceName& device : systemtesting::deviceNamesIn(dataFiles())) {
        SCOPED_TRACE(device.name);
        writeFile(settings(), device.name + "\r\n");

        const Texts startBoxes = boxesOf([&] { start(); });
        if (device.box)
            EXPECT_EQ(startBoxes, Texts{*device.box});
        else
            EXPECT_EQ(startBoxes.size(), 1u);
        EXPECT_EQ(lines(form->Head), Texts{});
        EXPECT_EQ(boxesOf([&] { form.reset(); }), Texts{"I/O error 103."});
    }
}

TEST_F(BrowserWindow, StepButtonsStopAtZeroAndAtCardinality)
{
    struct Case {
        const char* name;
        std::int32_t cardinality;
        const char* clicks; // '>' for ">>", '<' for "<<"
        const char* position;
        int shownRecord;
    };
    const Case cases[] = {
        {"ForwardWithCardinalityZero", 0, ">", "0", 0},
        {"BackAtZero", 2, "<", "0", 0},
        {"ForwardStopsAtCardinality", 2, ">>>", "2", 2},
        {"BackFromCardinality", 2, ">><", "1", 1},
        // Cardinality itself is reached, here one past the last record.
        {"CardinalityPastLastRecord", 3, ">>>", "3", 2},
        {"BackFromPastLastRecord", 3, ">>><", "2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeArchive(archiveBytes(c.cardinality, 3));
        start();
        for (const char* step = c.clicks; *step != '\0'; ++step)
            click(*step == '>' ? form->Button2 : form->Button1);

        EXPECT_EQ(boxes, Texts{});
        EXPECT_EQ(form->EditPos->text().toStdString(), c.position);
        EXPECT_EQ(shown(), recordLines(c.shownRecord));
        form.reset();
    }
}

TEST_F(BrowserWindow, StepButtonsIgnoreAndOverwriteTypedPosition)
{
    writeArchive(archiveBytes(5, 3));
    start();
    click(form->Button2);

    form->EditPos->setText("4");
    click(form->Button2);

    EXPECT_EQ(form->EditPos->text(), "2");
    EXPECT_EQ(shown(), recordLines(2));
}

// "Vai!" from position 1 of an archive of three records with Cardinality 5, then one ">>"
// to see which position the window kept.
TEST_F(BrowserWindow, VaiTakesAnyWholeNumber)
{
    struct Case {
        const char* text;
        Texts vaiBoxes;
        int shownAfterVai;
        const char* positionAfterForward;
        Texts forwardBoxes;
    };
    const Texts noBoxes;
    const Texts negativeSeek{"I/O error 131."};
    const Case cases[] = {
        {"2", noBoxes, 2, "3", noBoxes},
        {"0", noBoxes, 0, "1", noBoxes},
        {"  +2", noBoxes, 2, "3", noBoxes},
        {"$2", noBoxes, 2, "3", noBoxes},
        {"5", noBoxes, 1, "5", noBoxes},
        {"8012997", noBoxes, 1, "8012997", noBoxes},
        {"2147483647", noBoxes, 1, "2147483647", noBoxes},
        {"-1", negativeSeek, 1, "0", noBoxes},
        {"-5", negativeSeek, 1, "-4", negativeSeek},
        {"-2147483648", negativeSeek, 1, "-2147483647", negativeSeek},
    };
    writeArchive(archiveBytes(5, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        start();
        click(form->Button2);

        EXPECT_EQ(boxesOf([&] { clickVai(c.text); }), c.vaiBoxes);
        EXPECT_EQ(shown(), recordLines(c.shownAfterVai));
        EXPECT_EQ(form->EditPos->text().toStdString(), c.text);

        EXPECT_EQ(boxesOf([&] { click(form->Button2); }), c.forwardBoxes);
        EXPECT_EQ(form->EditPos->text().toStdString(), c.positionAfterForward);
        form.reset();
    }
}

TEST_F(BrowserWindow, VaiRefusesTextThatIsNotAWholeNumber)
{
    writeArchive(archiveBytes(5, 3));
    start();
    click(form->Button2);

    for (const char* text : {"12 ", "", "   ", "-", "$", "0x", "1,5", "abc", "2147483648",
                             "-2147483649", "$123456789"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(boxesOf([&] { clickVai(text); }),
                  Texts{std::string("'") + text + "' is not a valid integer value."});
        EXPECT_EQ(shown(), recordLines(1));
    }
    click(form->Button2);
    EXPECT_EQ(form->EditPos->text(), "2");
}

TEST_F(BrowserWindow, StartFailuresLeaveEmptyBoxes)
{
    struct Case {
        const char* name;
        std::function<void(BrowserWindow&)> arrange;
        const char* box;
    };
    const Case cases[] = {
        {"FirstStartNamesDefaultArchive", [](BrowserWindow&) {}, "File not found."},
        {"MissingArchive",
         [](BrowserWindow& test) { writeFile(test.settings(), "nothere.hash\r\n"); },
         "File not found."},
        {"NoDataFilesFolder", [](BrowserWindow& test) { fs::remove(test.dataFiles()); },
         "Invalid filename."},
        {"ReadOnlyArchive",
         [](BrowserWindow& test) {
             test.writeArchive(archiveBytes(2, 3));
             makeReadOnly(test.dataFiles() / "test.hash");
         },
         "File access denied."},
        {"ReadOnlySettingsFile",
         [](BrowserWindow& test) {
             test.writeArchive(archiveBytes(2, 3));
             makeReadOnly(test.settings());
         },
         "File access denied."},
        // An empty name leaves the DataFiles folder itself to be opened.
        {"EmptySettingsFile", [](BrowserWindow& test) { writeFile(test.settings(), ""); },
         "File access denied."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeFolder(dataFiles());
        fs::create_directory(dataFiles());
        c.arrange(*this);

        EXPECT_EQ(boxesOf([&] { start(); }), Texts{c.box});
        EXPECT_EQ(lines(form->Head), Texts{});
        EXPECT_EQ(shown(), Texts{});
        EXPECT_EQ(form->EditPos->text(), "");
        EXPECT_EQ(boxesOf([&] { form.reset(); }), Texts{"I/O error 103."});
    }
}

TEST_F(BrowserWindow, FirstStartCreatesTheSettingsFile)
{
    start();

    EXPECT_EQ(readFile(settings()), "default.hash\r\n");
    writeFile(dataFiles() / "default.hash", archiveBytes(0, 1));
    form.reset();
    boxes.clear();
    start();
    EXPECT_EQ(boxes, Texts{});
    EXPECT_EQ(shown(), recordLines(0));
}

TEST_F(BrowserWindow, AfterFailedStartEveryButtonFailsOnTheClosedArchive)
{
    start();
    const Texts notOpen{"I/O error 103."};

    EXPECT_EQ(boxesOf([&] { click(form->Button2); }), notOpen);
    EXPECT_EQ(form->EditPos->text(), "0");
    form->EditPos->clear();
    EXPECT_EQ(boxesOf([&] { click(form->Button1); }), notOpen);
    EXPECT_EQ(form->EditPos->text(), "0");

    // "Vai!" takes the position before the move fails, negative or not.
    EXPECT_EQ(boxesOf([&] { clickVai("7"); }), notOpen);
    EXPECT_EQ(boxesOf([&] { click(form->Button1); }), notOpen);
    EXPECT_EQ(form->EditPos->text(), "6");
    EXPECT_EQ(boxesOf([&] { clickVai("-3"); }), notOpen);
    EXPECT_EQ(shown(), Texts{});

    EXPECT_EQ(boxesOf([&] { form.reset(); }), notOpen);
}

TEST_F(BrowserWindow, ClosingAnOpenArchiveShowsNothing)
{
    writeArchive(archiveBytes(0, 1));
    start();
    EXPECT_EQ(boxesOf([&] { form.reset(); }), Texts{});
}

TEST_F(BrowserWindow, ShortArchivesShowWhatTheyHold)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* tableLine;
        const char* cardinalityLine;
        const char* fileRecordsLine;
        Texts record;
    };
    const std::string header = headerBytes({.TableID = "corto", .Cardinality = 3});
    const std::string partial = recordBytes({.UrlID = 42, .Url = "http://a.it/", .Day = 9});
    Texts partialLines = ZeroRecordLines;
    partialLines[0] = "Url: http://a.it/";
    partialLines[1] = "Url ID: 42";
    const Case cases[] = {
        {"JustTheHeader", header, "Table ID: corto", "Cardinality: 3", "File Records: 0",
         ZeroRecordLines},
        {"PartialRecord", header + partial.substr(0, 168), "Table ID: corto", "Cardinality: 3",
         "File Records: 0", partialLines},
        {"CutInTheHeader", header.substr(0, 400), "Table ID: corto", "Cardinality: 0",
         "File Records: 0", ZeroRecordLines},
        {"CutBeforeHalfARecord", header.substr(0, 264), "Table ID: corto", "Cardinality: 0",
         "File Records: -1", ZeroRecordLines},
        {"Empty", "", "Table ID: ", "Cardinality: 0", "File Records: -1", ZeroRecordLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeArchive(c.bytes);
        start();

        EXPECT_EQ(boxes, Texts{});
        const Texts head = lines(form->Head);
        ASSERT_EQ(head.size(), 9u);
        EXPECT_EQ(head[0], c.tableLine);
        EXPECT_EQ(head[2], c.cardinalityLine);
        EXPECT_EQ(head[8], c.fileRecordsLine);
        EXPECT_EQ(shown(), c.record);
        form.reset();
    }
}

// Stray bytes after the text, a length of 255 and every byte value in the text: the
// window shows them without failing and the lines after the address stay in place.
TEST_F(BrowserWindow, ShortStringsWithAnyBytesAreShown)
{
    std::string everyByte;
    for (int value = 0; value < 255; ++value)
        everyByte += static_cast<char>(value == 10 || value == 13 ? ' ' : value);
    std::string withStray = headerBytes({.TableID = "abc", .Cardinality = 1});
    withStray.replace(4, 5, "\x01\xFF\r\n\x00", 5);
    writeArchive(withStray + recordBytes({.UrlID = 1, .Url = everyByte}) +
                 recordBytes({.UrlID = 2, .Url = "http://a.it/\r\nsecond line\x80"}));
    start();

    EXPECT_EQ(boxes, Texts{});
    EXPECT_EQ(lines(form->Head)[0], "Table ID: abc");
    const QString url = form->Records->document()->firstBlock().text();
    EXPECT_EQ(url.size(), 5 + 255);
    EXPECT_EQ(url.back(), QChar(0xFE));
    EXPECT_EQ(shown()[1], "Url ID: 1");

    click(form->Button2);
    EXPECT_EQ(boxes, Texts{});
    EXPECT_EQ(shown().back(), "Status: 0");
}

TEST_F(BrowserWindow, HugeArchiveOpensAndStepsAtOnce)
{
    constexpr std::int64_t Records = 10'000'000;
    writeArchive(archiveBytes(Records - 1, 1));
    const fs::path archive = dataFiles() / "test.hash";
    {
        std::fstream file(archive, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(532 + 268 * std::int64_t{9'000'000});
        file.write(numberedRecord(9'000'000).data(), 268);
    }
    fs::resize_file(archive, 532 + 268 * Records);
    start();

    EXPECT_EQ(lines(form->Head)[8], "File Records: 10000000");
    clickVai("9000000");
    EXPECT_EQ(shown()[1], "Url ID: 9000100");
    click(form->Button2);
    EXPECT_EQ(form->EditPos->text(), "9000001");
    EXPECT_EQ(shown()[1], "Url ID: 0");
    EXPECT_EQ(boxes, Texts{});
}

TEST_F(BrowserWindow, ControlsStandInPlaceWithTheirTexts)
{
    writeArchive(archiveBytes(2, 3));
    start();

    struct Row {
        const char* name;
        QWidget* control;
        QPoint place;
        QSize size; // invalid where only the place is fixed
        const char* text;
        bool bold;
    };
    const Row rows[] = {
        {"Label3", form->Label3, {8, 8}, {}, "Tracciato del record HEAD:", true},
        {"Head", form->Head, {0, 24}, {545, 177}, nullptr, false},
        {"Label2", form->Label2, {8, 208}, {}, "Tracciato del record GENERICO:", true},
        {"Records", form->Records, {0, 224}, {545, 161}, nullptr, false},
        {"Label1", form->Label1, {8, 396}, {}, "Posizione nell'archivio HASH:", true},
        {"EditPos", form->EditPos, {184, 392}, {49, 21}, nullptr, false},
        {"Button3", form->Button3, {240, 396}, {43, 17}, "Vai!", true},
        {"Button1", form->Button1, {448, 396}, {43, 17}, "<<", true},
        {"Button2", form->Button2, {496, 396}, {43, 17}, ">>", true},
    };
    // Resizing the window moves and stretches nothing.
    form->resize(700, 520);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(700, 520));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->mapTo(form.get(), QPoint(0, 0)), row.place);
        if (row.size.isValid()) {
            EXPECT_EQ(row.control->size(), row.size);
        }
        EXPECT_EQ(row.control->font().bold(), row.bold);
        if (const auto* label = qobject_cast<QLabel*>(row.control)) {
            EXPECT_EQ(runtime::fromQString(label->text()), row.text);
        }
        if (const auto* button = qobject_cast<QPushButton*>(row.control)) {
            EXPECT_EQ(runtime::fromQString(button->text()), row.text);
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

TEST_F(BrowserWindow, KeyboardFollowsTheTabOrderAndEnterClicksNothing)
{
    writeArchive(archiveBytes(2, 3));
    start();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    const QWidget* const order[] = {form->Records, form->Button1, form->EditPos, form->Button2,
                                    form->Button3, form->Head,    form->Records};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t index = 1; index < std::size(order); ++index) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[index]) << "after tab " << index;
    }
    EXPECT_EQ(form->Records->toPlainText().count(QLatin1Char('\t')), 0);

    form->EditPos->setFocus();
    form->EditPos->setText("2");
    QTest::keyClick(form->EditPos, Qt::Key_Return);
    EXPECT_EQ(shown(), recordLines(0));
}

} // namespace
