#include "norvale/listbox/LineMemoAccessible.h"
#include "norvale/listbox/MemoEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Lines with characters of one, two and three UTF-8 bytes, each one UTF-16 unit: plain
// letters, "è", "€" and the symbol shown for a lone CR; and an empty line.
const QString Shown = QString::fromUtf8("www.citt\xC3\xA0.it/\r\n"
                                        "alpha beta\r\n"
                                        "\r\n"
                                        "\xE2\x82\xAC x\xE2\x90\x8Dy\r\n"
                                        "last");

class LineMemoAccessibleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LineMemoAccessible::installFactory(); }

    void SetUp() override
    {
        memo.setText(Shown);
        accessible = QAccessible::queryAccessibleInterface(&memo);
        ASSERT_NE(accessible, nullptr);
        text = accessible->textInterface();
        ASSERT_NE(text, nullptr);
    }

    // The document position just before the UTF-16 offset `offset` of the shown text.
    static long positionBefore(int offset)
    {
        return static_cast<long>(Shown.left(offset).toUtf8().size());
    }

    MemoEditor memo;
    QAccessibleInterface* accessible = nullptr;
    QAccessibleTextInterface* text = nullptr;
};

// With or without a listening client, the box reads as editable text of many lines.
TEST_F(LineMemoAccessibleTest, IsEditableTextOfManyLines)
{
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_TRUE(accessible->state().multiLine);
}

// Every offset of the text and the position it stands for turn into each other, any stretch
// of text reads as the same stretch of the whole, and each line as its own: in a document of
// one-byte characters, where offsets are positions, in one with longer characters, where they
// go through the line index, and in one that turns from the first kind into the second.
TEST_F(LineMemoAccessibleTest, OffsetsAndPositionsAgreeWithTheWholeText)
{
    const QString plain = QStringLiteral("www.alpha.it/\r\nbeta\r\n\r\nlast");
    const auto fill = [this](const QString& shown) {
        const QByteArray utf8 = shown.toUtf8();
        memo.loadDocument(static_cast<std::size_t>(utf8.size()),
                          [&utf8](const MemoEditor::Append& append) {
                              append({utf8.data(), static_cast<std::size_t>(utf8.size())});
                          });
    };
    const struct {
        const char* name;
        std::function<void()> make;
        QString shown;
    } rows[] = {
        {"longer characters, typed", [&] { memo.setText(Shown); }, Shown},
        {"longer characters, filled", [&] { fill(Shown); }, Shown},
        {"one-byte characters, filled", [&] { fill(plain); }, plain},
        {"one-byte characters, then a euro sign typed into them",
         [&] {
             fill(plain);
             memo.SendScintilla(MemoEditor::SCI_INSERTTEXT, 17, "\xE2\x82\xAC");
         },
         QString(plain).insert(17, QChar(0x20AC))},
    };
    for (const auto& row : rows) {
        row.make();
        ASSERT_EQ(text->characterCount(), static_cast<int>(row.shown.size())) << row.name;
        for (int offset = 0; offset <= static_cast<int>(row.shown.size()); ++offset) {
            const auto position = static_cast<long>(row.shown.left(offset).toUtf8().size());
            EXPECT_EQ(memo.positionOf(offset), position) << row.name << " " << offset;
            EXPECT_EQ(memo.offsetOf(position), offset) << row.name << " " << offset;
            EXPECT_EQ(text->text(offset, -1), row.shown.mid(offset)) << row.name << " " << offset;
            int start = 0;
            int end = 0;
            const QString line =
                text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            EXPECT_EQ(line, row.shown.mid(start, end - start)) << row.name << " " << offset;
            EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << row.name << " " << offset;
        }
        EXPECT_EQ(text->text(0, -1), row.shown) << row.name;
    }
}

// A line reads without its line end, as in Qt's own text boxes, so that a reader speaks no
// CR and reads an empty line as empty; words and characters still take the line ends in.
TEST_F(LineMemoAccessibleTest, LinesBeforeAtAndAfterAnOffset)
{
    const int euro = static_cast<int>(Shown.indexOf(QString::fromUtf8("\xE2\x82\xAC")));
    const int last = static_cast<int>(Shown.indexOf(QStringLiteral("last")));
    const int second = static_cast<int>(Shown.indexOf(QStringLiteral("alpha")));
    const int empty = second + 12;
    const struct {
        const char* name;
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString (QAccessibleTextInterface::*piece)(int, QAccessible::TextBoundaryType, int*,
                                                   int*) const;
        int start;
        int end;
    } rows[] = {
        {"line at the euro sign", euro + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textAtOffset, euro, last - 2},
        {"empty line before it", euro + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textBeforeOffset, empty, empty},
        {"line after it, the last", euro + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textAfterOffset, last, static_cast<int>(Shown.size())},
        {"line at its line end", second + 10, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textAtOffset, second, second + 10},
        {"empty line at its start", empty, QAccessible::ParagraphBoundary,
         &QAccessibleTextInterface::textAtOffset, empty, empty},
        {"paragraph at the end, -1", -1, QAccessible::ParagraphBoundary,
         &QAccessibleTextInterface::textAtOffset, last, static_cast<int>(Shown.size())},
        {"no line before the first", 2, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textBeforeOffset, -1, -1},
        {"word at beta", second + 7, QAccessible::WordBoundary,
         &QAccessibleTextInterface::textAtOffset, second + 6, second + 10},
        {"word before beta", second + 7, QAccessible::WordBoundary,
         &QAccessibleTextInterface::textBeforeOffset, second + 5, second + 6},
        {"line end after beta, across the line", second + 7, QAccessible::WordBoundary,
         &QAccessibleTextInterface::textAfterOffset, second + 10, second + 12},
        {"character CR LF", second + 10, QAccessible::CharBoundary,
         &QAccessibleTextInterface::textAtOffset, second + 10, second + 12},
        {"whole text", 5, QAccessible::NoBoundary, &QAccessibleTextInterface::textAtOffset, 0,
         static_cast<int>(Shown.size())},
        {"past the end", static_cast<int>(Shown.size()) + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textAtOffset, -1, -1},
    };
    for (const auto& row : rows) {
        int start = 0;
        int end = 0;
        const QString piece = (text->*row.piece)(row.offset, row.boundary, &start, &end);
        EXPECT_EQ(start, row.start) << row.name;
        EXPECT_EQ(end, row.end) << row.name;
        EXPECT_EQ(piece, row.start < 0 ? QString() : Shown.mid(row.start, row.end - row.start))
            << row.name;
    }
}

TEST_F(LineMemoAccessibleTest, CaretAndSelectionAreOffsets)
{
    const int euro = static_cast<int>(Shown.indexOf(QString::fromUtf8("\xE2\x82\xAC")));
    text->setCursorPosition(euro + 1);
    EXPECT_EQ(memo.SendScintilla(MemoEditor::SCI_GETCURRENTPOS), positionBefore(euro + 1));
    EXPECT_EQ(text->cursorPosition(), euro + 1);

    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 9, euro + 2);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->selectionCount(), 1);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, euro + 2);
    EXPECT_EQ(memo.selectedText(), Shown.mid(9, euro + 2 - 9));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
}

// A typed edit keeps the index right for the text after it.
TEST_F(LineMemoAccessibleTest, OffsetsFollowAnEdit)
{
    memo.SendScintilla(MemoEditor::SCI_GOTOPOS, 0);
    memo.SendScintilla(MemoEditor::SCI_REPLACESEL, std::uintptr_t{0}, "\xE2\x82\xAC\r\n");
    const QString edited = QString::fromUtf8("\xE2\x82\xAC\r\n") + Shown;
    ASSERT_EQ(text->characterCount(), static_cast<int>(edited.size()));
    EXPECT_EQ(text->text(0, -1), edited);
    const int last = static_cast<int>(edited.indexOf(QStringLiteral("last")));
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(last + 2, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("last"));
    EXPECT_EQ(start, last);
}

// What a listening client is told of the text, as Qt's bridge reads a notice: where a change
// starts and ends and its text, where the caret went, which stretch is selected.
struct Notice {
    QAccessible::Event type;
    int start;
    int end;
    QString text;

    bool operator==(const Notice&) const = default;
};

void PrintTo(const Notice& notice, std::ostream* out)
{
    *out << "{0x" << std::hex << notice.type << std::dec << ", " << notice.start << ", "
         << notice.end << ", \"" << notice.text.toStdString() << "\"}";
}

Notice inserted(int start, const char* text)
{
    const QString shown = QString::fromUtf8(text);
    return {QAccessible::TextInserted, start, start + static_cast<int>(shown.size()), shown};
}

Notice removed(int start, const char* text)
{
    const QString shown = QString::fromUtf8(text);
    return {QAccessible::TextRemoved, start, start + static_cast<int>(shown.size()), shown};
}

// A change told without its text: where it starts, and nothing removed or inserted.
Notice updatedWithoutText()
{
    return {QAccessible::TextUpdated, 0, 0, {}};
}

Notice caret(int offset)
{
    return {QAccessible::TextCaretMoved, offset, offset, {}};
}

Notice selected(int start, int end)
{
    return {QAccessible::TextSelectionChanged, start, end, {}};
}

std::vector<Notice> heard;

void hear(QAccessibleEvent* event)
{
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto& change = *static_cast<QAccessibleTextInsertEvent*>(event);
        heard.push_back(inserted(change.changePosition(), change.textInserted().toUtf8()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto& change = *static_cast<QAccessibleTextRemoveEvent*>(event);
        heard.push_back(removed(change.changePosition(), change.textRemoved().toUtf8()));
        break;
    }
    case QAccessible::TextUpdated: {
        const auto& change = *static_cast<QAccessibleTextUpdateEvent*>(event);
        const int start = change.changePosition();
        heard.push_back({QAccessible::TextUpdated, start,
                         start + static_cast<int>(change.textInserted().size()),
                         change.textRemoved() + change.textInserted()});
        break;
    }
    case QAccessible::TextCaretMoved:
        heard.push_back(caret(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
        break;
    case QAccessible::TextSelectionChanged: {
        const auto& selection = *static_cast<QAccessibleTextSelectionEvent*>(event);
        heard.push_back(selected(selection.selectionStart(), selection.selectionEnd()));
        break;
    }
    default:
        break;
    }
}

// The offscreen platform has no bridge to a screen reader, and only a platform's bridge
// switches notices on; the test does it in its place, as Qt's own tests do.
void setListening(bool listening)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

// The box as a listening client meets it, keys typed into it.
class LineMemoNoticeTest : public LineMemoAccessibleTest {
protected:
    void SetUp() override
    {
        previousHandler = QAccessible::installUpdateHandler(hear);
        setListening(true);
        LineMemoAccessibleTest::SetUp();
        memo.show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        setListening(false);
        QAccessible::installUpdateHandler(previousHandler);
        heard.clear();
    }

    // What the client hears of a key typed into the shown text with the caret at `offset`.
    std::vector<Notice> heardOfKey(int offset, int key, Qt::KeyboardModifiers modifiers,
                                   const QString& typed)
    {
        memo.setText(Shown);
        text->setCursorPosition(offset);
        QApplication::processEvents();
        heard.clear();
        QKeyEvent down(QEvent::KeyPress, key, modifiers, typed);
        QApplication::sendEvent(&memo, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(&memo, &up);
        QApplication::processEvents();
        return heard;
    }

    QAccessible::UpdateHandler previousHandler = nullptr;
};

// Each change is told with its text where it happens, and each move of the caret where it
// went, in the offsets of the text shown, whatever the bytes of the characters before.
TEST_F(LineMemoNoticeTest, TypedKeysAreToldWithTheirTextAndTheCaretsMove)
{
    const int size = static_cast<int>(Shown.size());
    const int afterA = static_cast<int>(Shown.indexOf(QString::fromUtf8("\xC3\xA0"))) + 1;
    const int lineEnd = static_cast<int>(Shown.indexOf(QStringLiteral("\r\n"), afterA));
    const struct {
        const char* name;
        int offset;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString typed;
        std::vector<Notice> expected;
    } rows[] = {
        {"a letter at the top",
         0,
         Qt::Key_A,
         Qt::NoModifier,
         QStringLiteral("a"),
         {inserted(0, "a"), caret(1)}},
        {"three bytes after two",
         afterA,
         Qt::Key_unknown,
         Qt::NoModifier,
         QString::fromUtf8("\xE2\x82\xAC"),
         {inserted(afterA, "\xE2\x82\xAC"), caret(afterA + 1)}},
        {"a letter at the end",
         size,
         Qt::Key_Z,
         Qt::NoModifier,
         QStringLiteral("z"),
         {inserted(size, "z"), caret(size + 1)}},
        {"a line break",
         lineEnd,
         Qt::Key_Return,
         Qt::NoModifier,
         QStringLiteral("\r"),
         {inserted(lineEnd, "\r\n"), caret(lineEnd + 2)}},
        {"backspace over two bytes",
         afterA,
         Qt::Key_Backspace,
         Qt::NoModifier,
         {},
         {removed(afterA - 1, "\xC3\xA0"), caret(afterA - 1)}},
        {"delete of a line end, the caret staying",
         lineEnd,
         Qt::Key_Delete,
         Qt::NoModifier,
         {},
         {removed(lineEnd, "\r\n")}},
        {"a selection to the line's end",
         afterA,
         Qt::Key_End,
         Qt::ShiftModifier,
         {},
         {caret(lineEnd), selected(afterA, lineEnd)}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(heardOfKey(row.offset, row.key, row.modifiers, row.typed), row.expected)
            << row.name;
}

// A new document, or edits made without a notice each, are told as one change without the
// text, which a reader never speaks and which at a million lines would cost a copy of the
// list all the way to it; then where the caret is, even at the offset it had before, so that
// a reader reads the new line there.
TEST_F(LineMemoNoticeTest, WholeChangesAreToldWithoutTheirTextThenTheCaret)
{
    const std::string longer = Shown.toStdString() + "\r\nmore";
    const struct {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        {"a new document filled",
         [&] {
             memo.loadDocument(longer.size(),
                               [&](const MemoEditor::Append& append) { append(longer); });
         }},
        {"a new empty document", [&] { memo.startNewDocument(); }},
        {"deletions without a notice each",
         [&] {
             memo.deleteQuietly([&] { memo.SendScintilla(MemoEditor::SCI_DELETERANGE, 0, 5); });
         }},
    };
    for (const auto& row : rows) {
        memo.setText(Shown);
        text->setCursorPosition(0);
        QApplication::processEvents();
        heard.clear();
        row.change();
        QApplication::processEvents();
        EXPECT_EQ(heard, (std::vector<Notice>{updatedWithoutText(), caret(0)})) << row.name;
    }
}

// A client that asks for the whole text after each key, as Orca does, gets the text the
// editor shows after every kind of change.
TEST_F(LineMemoNoticeTest, TheWholeTextFollowsEveryChange)
{
    const struct {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        {"a letter at the top", [&] { heardOfKey(0, Qt::Key_A, Qt::NoModifier, "a"); }},
        {"a line break and backspace",
         [&] {
             heardOfKey(4, Qt::Key_Return, Qt::NoModifier, "\r");
             QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
             QApplication::sendEvent(&memo, &back);
         }},
        {"a paste of lines in the middle",
         [&] {
             text->setCursorPosition(20);
             memo.SendScintilla(MemoEditor::SCI_REPLACESEL, std::uintptr_t{0},
                                "x\xE2\x82\xAC\r\ny\r\n");
         }},
        {"a selection typed over",
         [&] {
             text->setSelection(0, 3, 30);
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
             QApplication::sendEvent(&memo, &key);
         }},
        {"an undo", [&] { memo.undo(); }},
        {"many edits between two asks",
         [&] {
             for (unsigned letter = 0; letter < 300; ++letter)
                 memo.SendScintilla(MemoEditor::SCI_INSERTTEXT, std::uintptr_t{7} * (letter % 3),
                                    "q");
         }},
        {"a new document", [&] { memo.startNewDocument(); }},
    };
    memo.setText(Shown);
    for (const auto& row : rows) {
        ASSERT_EQ(text->text(0, -1), memo.text()) << "before " << row.name;
        row.change();
        QApplication::processEvents();
        EXPECT_EQ(text->text(0, -1), memo.text()) << row.name;
    }
}

} // namespace
