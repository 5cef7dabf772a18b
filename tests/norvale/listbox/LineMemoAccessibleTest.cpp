#include "norvale/listbox/LineMemoAccessible.h"
#include "norvale/listbox/MemoEditor.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Lines with characters of one, two and three UTF-8 bytes, each one UTF-16 unit: plain
// letters, "è", "€" and the symbol shown for a lone CR.
const QString Shown = QString::fromUtf8("www.citt\xC3\xA0.it/\r\n"
                                        "alpha beta\r\n"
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

// Every offset of the text and the position it stands for turn into each other, and any
// stretch of text reads as the same stretch of the whole.
TEST_F(LineMemoAccessibleTest, OffsetsAndPositionsAgreeWithTheWholeText)
{
    ASSERT_EQ(text->characterCount(), static_cast<int>(Shown.size()));
    for (int offset = 0; offset <= static_cast<int>(Shown.size()); ++offset) {
        const long position = positionBefore(offset);
        EXPECT_EQ(memo.positionOf(offset), position) << offset;
        EXPECT_EQ(memo.offsetOf(position), offset) << offset;
        EXPECT_EQ(text->text(offset, -1), Shown.mid(offset)) << offset;
    }
    EXPECT_EQ(text->text(0, -1), Shown);
}

TEST_F(LineMemoAccessibleTest, LinesBeforeAtAndAfterAnOffset)
{
    const int third = static_cast<int>(Shown.indexOf(QString::fromUtf8("\xE2\x82\xAC")));
    const int last = static_cast<int>(Shown.indexOf(QStringLiteral("last")));
    const int second = static_cast<int>(Shown.indexOf(QStringLiteral("alpha")));
    const struct {
        const char* name;
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString (QAccessibleTextInterface::*piece)(int, QAccessible::TextBoundaryType, int*,
                                                   int*) const;
        int start;
        int end;
    } rows[] = {
        {"line at the euro sign", third + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textAtOffset, third, last},
        {"line before it", third + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textBeforeOffset, second, third},
        {"line after it", third + 1, QAccessible::LineBoundary,
         &QAccessibleTextInterface::textAfterOffset, last, static_cast<int>(Shown.size())},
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

} // namespace
