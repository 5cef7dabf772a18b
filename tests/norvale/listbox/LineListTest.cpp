#include "norvale/logic/LineList.h"
#include "norvale/listbox/LineMemo.h"
#include "norvale/listbox/MemoText.h"
#include "tests/norvale/listbox/LineMemoTesting.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The list operations see the window's text box and the plain list the same way.
template <typename List>
class LineListContract : public ::testing::Test {
protected:
    List subject;
};

using Implementations = ::testing::Types<VectorLineList, LineMemo>;
TYPED_TEST_SUITE(LineListContract, Implementations);

TYPED_TEST(LineListContract, AddSplitsOnlyAtCrLfPairs)
{
    auto& list = this->subject;
    EXPECT_EQ(list.count(), 0);
    list.add("a");
    list.add("");
    list.add("b\r\nc");
    list.add("d\re\nf");
    list.add("g\r\n");
    EXPECT_EQ(list.lines(), (Lines{"a", "", "b", "c", "d\re\nf", "g", ""}));
    EXPECT_EQ(list.count(), 7);
}

TYPED_TEST(LineListContract, OutOfRangeReadsEmptyAndChangesNothing)
{
    auto& list = this->subject;
    list.add("a");
    EXPECT_EQ(list.get(1), "");
    EXPECT_EQ(list.get(-1), "");
    list.put(1, "x");
    list.put(-1, "x");
    list.remove(1);
    list.remove(-1);
    EXPECT_EQ(list.lines(), Lines{"a"});
}

TYPED_TEST(LineListContract, GetPutRemoveAndClear)
{
    auto& list = this->subject;
    list.setLines({"a", "b", "c"});
    EXPECT_EQ(list.get(1), "b");
    list.put(1, "B");
    list.put(2, "x\r\ny");
    EXPECT_EQ(list.lines(), (Lines{"a", "B", "x", "y"}));
    list.remove(0);
    list.remove(2);
    EXPECT_EQ(list.lines(), (Lines{"B", "x"}));
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.lines(), Lines{});
}

TYPED_TEST(LineListContract, RemoveLinesDeletesTheGivenIndexesAtOnce)
{
    auto& list = this->subject;
    list.setLines({"a", "b", "c", "d", "e"});
    list.removeLines({0, 2, 4, 9});
    EXPECT_EQ(list.lines(), (Lines{"b", "d"}));
    list.removeLines({});
    list.removeLines({-1, 1});
    EXPECT_EQ(list.lines(), Lines{"b"});
}

TYPED_TEST(LineListContract, EveryByteSurvivesExceptCrLfPairs)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const Lines lines = {
        all, "\r", "\n", "\n\r", "", std::string(200000, 'x') + "\xFF", std::string("\0", 1)};
    auto& list = this->subject;
    list.setLines(lines);
    EXPECT_EQ(list.count(), static_cast<int>(lines.size()));
    EXPECT_EQ(list.lines(), lines);
    for (int index = 0; index < list.count(); ++index)
        EXPECT_EQ(list.get(index), lines[static_cast<std::size_t>(index)]) << index;
    list.put(0, lines[1]);
    list.add(all);
    EXPECT_EQ(list.get(0), "\r");
    EXPECT_EQ(list.get(list.count() - 1), all);
}

TYPED_TEST(LineListContract, ChangeInPlaceKeepsTheContract)
{
    auto& list = this->subject;
    list.setLines({"b", "a"});
    list.changeLines([](LineStore& lines) {
        std::sort(lines.views().begin(), lines.views().end());
        lines.push_back("c\r\nd\r");
    });
    EXPECT_EQ(list.lines(), (Lines{"a", "b", "c", "d\r"}));
    EXPECT_EQ(list.count(), 4);

    // What the change did before it failed stays, split as any entry is.
    EXPECT_THROW(list.changeLines([](LineStore& lines) {
        lines.set(0, "x\r\ny");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(list.lines(), (Lines{"x", "y", "b", "c", "d\r"}));
    list.remove(0);
    EXPECT_EQ(list.get(0), "y");
}

class LineMemoTest : public ::testing::Test {
protected:
    LineMemo memo;
};

// The shown text's exact size in the document: each row fits in its own size, not in one
// byte less.
TEST(LineMemoDocument, MeasuresTheShownTextWithItsLineEnds)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::uint64_t size;
    } rows[] = {
        {"plain", {"a", "bc"}, 7},
        {"euro sign", {"\x80"}, 5},
        {"lone CR shown as a symbol", {"x\ry"}, 7},
        {"CR LF inside a line", {"ab\r\ncd"}, 8},
        {"long line cut", {std::string(20000, 'x')}, LongestShownLine + 3 + 2},
        {"long line split at a CR LF into two shown whole",
         {std::string(6000, 'x') + "\r\n" + std::string(6000, 'y')},
         6000 + 2 + 6000 + 2},
        {"empty list", {}, 0},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(fitsTheDocument(row.lines, row.size)) << row.name;
        if (row.size > 0) {
            EXPECT_FALSE(fitsTheDocument(row.lines, row.size - 1)) << row.name;
        }
    }
}

TEST_F(LineMemoTest, FinalLineBreakIsNotALine)
{
    const struct {
        const char* text;
        int count;
    } rows[] = {{"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\n\r\n", 2}, {"a\r\nb", 2}, {"\r\n", 1}};
    for (const auto& row : rows) {
        LineMemoTesting::editor(memo).setText(QString::fromUtf8(row.text));
        EXPECT_EQ(memo.count(), row.count) << row.text;
    }
}

TEST_F(LineMemoTest, EditsDropTheKnownLines)
{
    memo.setLines({"a", "b"});
    EXPECT_EQ(memo.lines(), (Lines{"a", "b"}));
    LineMemoTesting::editor(memo).setText(QStringLiteral("c\r\n"));
    EXPECT_EQ(memo.lines(), Lines{"c"});
}

TEST_F(LineMemoTest, AddAfterAnUnfinishedLineStartsANewOne)
{
    LineMemoTesting::editor(memo).setText(QStringLiteral("typed"));
    memo.add("added");
    EXPECT_EQ(memo.lines(), (Lines{"typed", "added"}));
}

TEST_F(LineMemoTest, TypedTextIsInTheList)
{
    memo.show();
    QWidget* editor = &LineMemoTesting::editor(memo);
    // Characters past ASCII arrive as key events that carry their text.
    const auto type = [editor](const char* utf8) {
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString::fromUtf8(utf8),
                            Qt::NoModifier);
    };
    QTest::keyClicks(editor, QStringLiteral("citt"));
    type("\u00E0");
    QTest::keyClicks(editor, QStringLiteral(".it"));
    QTest::keyClick(editor, Qt::Key_Return);
    type("\u263A");
    EXPECT_EQ(memo.lines(), (Lines{"citt\xE0.it", "?"}));
}

// The editor's own answer reaches back to a blank line, which in a list is its start.
TEST_F(LineMemoTest, InputMethodSeesTheCaretsLine)
{
    QsciScintilla& editor = LineMemoTesting::editor(memo);
    editor.setText(QString::fromUtf8("first\r\nse\xC3\xA8"
                                     "cond\r\nthird\r\n"));
    editor.setCursorPosition(1, 3);
    const QWidget& widget = editor;
    EXPECT_EQ(widget.inputMethodQuery(Qt::ImSurroundingText).toString(),
              QString::fromUtf8("se\xC3\xA8"
                                "cond"));
    EXPECT_EQ(widget.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

TEST_F(LineMemoTest, TabMovesTheFocusAndInsertsNothing)
{
    QWidget window;
    auto* windowMemo = new LineMemo(&window);
    auto* after = new QPushButton(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    windowMemo->setFocus();
    QTest::keyClick(&LineMemoTesting::editor(*windowMemo), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), &LineMemoTesting::editor(*windowMemo));
    EXPECT_EQ(windowMemo->count(), 0);
}

} // namespace

namespace {

std::string documentOf(LineMemo& memo)
{
    return bytesFromMemoText(LineMemoTesting::editor(memo).text().toStdString());
}

// The editor as a caller that kept it from before would hold it, without the look at it that
// brings lines set in bulk into its document.
QsciScintilla& heldEditor(LineMemo& memo)
{
    return *memo.findChild<QsciScintilla*>();
}

// Waits, on a thread that works aside, until the window's thread has set `done`, or five
// seconds when it never does.
void waitUntilSet(const std::atomic<bool>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

} // namespace

// Lines set in bulk reach the document late; every edit and every look at the text must
// still see them, and nothing of the older text may come back.
TEST_F(LineMemoTest, EditsRightAfterABulkSetSeeTheNewLines)
{
    const struct {
        const char* name;
        std::function<void(LineMemo&)> edit;
        Lines lines;
        std::string document;
    } rows[] = {
        {"put", [](LineMemo& m) { m.put(1, "B"); }, {"a", "B"}, "a\r\nB\r\n"},
        {"add", [](LineMemo& m) { m.add("c"); }, {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
        {"remove", [](LineMemo& m) { m.remove(0); }, {"b"}, "b\r\n"},
        {"clear", [](LineMemo& m) { m.clear(); }, {}, ""},
        {"set text",
         [](LineMemo& m) { LineMemoTesting::editor(m).setText(QStringLiteral("t\r\n")); },
         {"t"},
         "t\r\n"},
        {"typed",
         [](LineMemo& m) { QTest::keyClicks(&heldEditor(m), QStringLiteral("x")); },
         {"xa", "b"},
         "xa\r\nb\r\n"},
        // The older document cannot be edited: nothing lands in text about to be replaced.
        {"held editor",
         [](LineMemo& m) { heldEditor(m).insert(QStringLiteral("x")); },
         {"a", "b"},
         "a\r\nb\r\n"},
        {"change",
         [](LineMemo& m) { m.changeLines([](LineStore& l) { l.pop_back(); }); },
         {"a"},
         "a\r\n"},
    };
    memo.show();
    for (const auto& row : rows) {
        LineMemoTesting::editor(memo).setText(QStringLiteral("old\r\nolder\r\nold\r\n"));
        memo.setLines({"a", "b"});
        row.edit(memo);
        EXPECT_EQ(memo.lines(), row.lines) << row.name;
        EXPECT_EQ(memo.count(), static_cast<int>(row.lines.size())) << row.name;
        QCoreApplication::processEvents();
        EXPECT_TRUE(memo.documentShown()) << row.name;
        EXPECT_EQ(documentOf(memo), row.document) << row.name;
    }
}

// After an edit only the lines around it are read back from the document; wherever the
// edit falls, the list must be what the whole document reads as.
TEST_F(LineMemoTest, ListFollowsEditsAnywhereInTheDocument)
{
    const auto insert = [](LineMemo& m, long position, const char* utf8) {
        LineMemoTesting::editor(m).SendScintilla(QsciScintillaBase::SCI_INSERTTEXT,
                                                 static_cast<std::uintptr_t>(position), utf8);
    };
    const auto erase = [](LineMemo& m, long position, long length) {
        LineMemoTesting::editor(m).SendScintilla(QsciScintillaBase::SCI_DELETERANGE,
                                                 static_cast<unsigned long>(position), length);
    };
    // The document is "alpha\r\nbeta\r\ngamma\r\ndelta\r\n" (positions 0, 7, 13, 20, 27).
    const struct {
        const char* name;
        std::function<void(LineMemo&)> edit;
    } rows[] = {
        {"insert at the start", [&](LineMemo& m) { insert(m, 0, "x"); }},
        {"insert at the end", [&](LineMemo& m) { insert(m, 27, "omega"); }},
        {"split a line", [&](LineMemo& m) { insert(m, 9, "\r\n"); }},
        {"join two lines", [&](LineMemo& m) { erase(m, 5, 2); }},
        {"drop the final line end", [&](LineMemo& m) { erase(m, 25, 2); }},
        {"delete across lines", [&](LineMemo& m) { erase(m, 3, 15); }},
        {"delete everything", [&](LineMemo& m) { erase(m, 0, 27); }},
        {"lone CR before a line end", [&](LineMemo& m) { insert(m, 5, "\r"); }},
        {"LF after a lone CR",
         [&](LineMemo& m) {
             insert(m, 11, "\r");
             m.view();
             insert(m, 12, "\n");
         }},
        {"edits far apart",
         [&](LineMemo& m) {
             insert(m, 1, "\xC3\xA8");
             insert(m, 28, "\r\nz");
         }},
        {"list edits after a typed one",
         [&](LineMemo& m) {
             insert(m, 8, "y");
             m.put(3, "D\r\nE");
             m.remove(0);
             m.add("f");
             m.removeLines({0, 2});
         }},
    };
    for (const auto& row : rows) {
        memo.setLines({"alpha", "beta", "gamma", "delta"});
        memo.updateDocument();
        row.edit(memo);
        const std::string document = LineMemoTesting::editor(memo).text().toStdString();
        EXPECT_EQ(memo.lines(), linesFromMemoText(document)) << row.name;
        EXPECT_EQ(memo.count(), static_cast<int>(linesFromMemoText(document).size())) << row.name;
        // A second edit after the read starts from the lines just read.
        insert(memo, 0, "\r\nw");
        EXPECT_EQ(memo.lines(),
                  linesFromMemoText(LineMemoTesting::editor(memo).text().toStdString()))
            << row.name;
    }
}

// Laying out a line of many megabytes would freeze the window: the document shows the
// start of a long line, and the list keeps it whole through edits of other lines.
TEST_F(LineMemoTest, LongLinesStayWholeInTheListAndShowOnlyTheirStart)
{
    // Compared without printing: a failure would print megabytes of 'x'.
    const std::size_t shown = LongestShownLine;
    const auto insert = [this](long position, const char* utf8) {
        LineMemoTesting::editor(memo).SendScintilla(QsciScintillaBase::SCI_INSERTTEXT,
                                                    static_cast<std::uintptr_t>(position), utf8);
    };
    const std::string longLine = std::string(shown, 'x') + "\xE8tail";
    memo.setLines({"a", longLine, "b"});
    memo.updateDocument();
    EXPECT_TRUE(bytesFromMemoText(LineMemoTesting::editor(memo).text(1).toStdString()) ==
                std::string(shown, 'x') + "\x85\r\n");
    EXPECT_TRUE(memo.lines() == (Lines{"a", longLine, "b"}));

    // Edits around long lines that share their shown start: a key on the line before,
    // then edits of the list after.
    insert(1, "1");
    memo.put(2, "c\r\n" + longLine + "2");
    memo.add(longLine);
    EXPECT_TRUE(memo.lines() == (Lines{"a1", longLine, "c", longLine + "2", longLine}));
    insert(0, "0");
    insert(LineMemoTesting::editor(memo).SendScintilla(QsciScintillaBase::SCI_GETLENGTH), "z");
    EXPECT_TRUE(memo.lines() == (Lines{"0a1", longLine, "c", longLine + "2", longLine, "z"}));

    // A hand edit of the shown start makes the line what is shown.
    insert(LineMemoTesting::editor(memo).SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 1),
           "y");
    EXPECT_TRUE(memo.get(1) == "y" + std::string(shown, 'x') + "\x85");
    EXPECT_TRUE(memo.get(3) == longLine + "2");
}

TEST_F(LineMemoTest, BulkLinesReachTheDocumentWhenLookedAtOrWhenTheLoopRuns)
{
    const struct {
        const char* name;
        std::function<void(LineMemo&)> look;
    } rows[] = {
        {"event loop", [](LineMemo&) { QCoreApplication::processEvents(); }},
        {"shown", [](LineMemo& m) { m.show(); }},
        {"focus",
         [](LineMemo& m) {
             QFocusEvent focus(QEvent::FocusIn);
             QCoreApplication::sendEvent(&heldEditor(m), &focus);
         }},
        {"editor asked for", [](LineMemo& m) { (void)LineMemoTesting::editor(m); }},
    };
    for (const auto& row : rows) {
        LineMemo fresh;
        fresh.setLines({"a\xE8", "\r"});
        EXPECT_FALSE(fresh.documentShown()) << row.name;
        EXPECT_EQ(fresh.count(), 2) << row.name;
        row.look(fresh);
        EXPECT_TRUE(fresh.documentShown()) << row.name;
        EXPECT_EQ(LineMemoTesting::editor(fresh).SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT),
                  3)
            << row.name;
        EXPECT_EQ(documentOf(fresh), "a\xE8\r\n\r\r\n") << row.name;
    }
}

// While a new list is read aside the document is put away, its memory free for the new
// lines: a line typed before is in the list first, and the list, new or kept, is shown
// once the reading has ended.
TEST_F(LineMemoTest, DocumentPutAwayForAReadingShowsTheListAfterIt)
{
    memo.show();
    memo.setLines({"b.org", "c.org"});
    memo.updateDocument();
    QTest::keyClicks(&LineMemoTesting::editor(memo), QStringLiteral("a.org"));
    QTest::keyClick(&LineMemoTesting::editor(memo), Qt::Key_Return);
    QString shownMeanwhile = QStringLiteral("not looked at");
    int countMeanwhile = -1;
    memo.runWithoutDocument([&] {
        QCoreApplication::processEvents();
        shownMeanwhile = heldEditor(memo).text();
        countMeanwhile = memo.count();
    });
    EXPECT_EQ(shownMeanwhile, QString());
    EXPECT_EQ(countMeanwhile, 3);
    EXPECT_EQ(memo.lines(), (Lines{"a.org", "b.org", "c.org"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo.documentShown());
    EXPECT_EQ(documentOf(memo), "a.org\r\nb.org\r\nc.org\r\n");

    memo.runWithoutDocument([&] { memo.setLines({"new.org"}); });
    EXPECT_EQ(documentOf(memo), "new.org\r\n");
}

// Filling the editor with a list of many megabytes takes a while: the windows go on
// repainting and answering meanwhile, and the document then holds the whole list.
TEST_F(LineMemoTest, WindowsAnswerWhileALargeListFillsTheDocument)
{
    const Lines lines(1000, std::string(LongestShownLine, 'x'));
    memo.show();
    memo.setLines(lines);
    bool answered = false;
    QTimer::singleShot(0, &memo, [&answered] { answered = true; });
    memo.updateDocument();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(memo.documentShown());
    EXPECT_EQ(LineMemoTesting::editor(memo).SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT),
              1001);
    EXPECT_TRUE(memo.lines() == lines);
}

// A bulk change of a long list runs while the windows answer; meanwhile the count is that of
// the list shown, and the change then reaches the list and the document whole.
TEST_F(LineMemoTest, WindowsAnswerWhileALongListChanges)
{
    Lines lines;
    for (int index = 300000; index > 0; --index)
        lines.push_back("www.sito" + std::to_string(index) + ".it");
    memo.show();
    memo.setLines(lines);
    memo.updateDocument();
    memo.add("added");
    int countMeanwhile = -1;
    QTimer::singleShot(0, &memo, [&] { countMeanwhile = memo.count(); });
    memo.changeLines([](LineStore& all) { std::sort(all.views().begin(), all.views().end()); });
    EXPECT_EQ(countMeanwhile, 300001);
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo.documentShown());
    lines.emplace_back("added");
    std::sort(lines.begin(), lines.end());
    EXPECT_TRUE(memo.lines() == lines);
    EXPECT_EQ(linesFromMemoText(LineMemoTesting::editor(memo).text().toStdString()), lines);
}

// A scan of a long list, as for its repeats, also runs while the windows answer: it sees a
// line typed just before, and nothing fills the document from a list set in bulk meanwhile,
// which the change that follows a scan would make stale again at once.
TEST_F(LineMemoTest, WindowsAnswerWhileALongListIsScanned)
{
    Lines lines;
    for (int index = 0; index < 300000; ++index)
        lines.push_back("www.sito" + std::to_string(index) + ".it");
    memo.show();
    memo.setLines(lines);
    memo.updateDocument();
    LineMemoTesting::editor(memo).setCursorPosition(static_cast<int>(lines.size()), 0);
    QTest::keyClicks(&LineMemoTesting::editor(memo), QStringLiteral("typed.it"));
    std::atomic<bool> answered = false;
    QTimer::singleShot(0, &memo, [&answered] { answered = true; });
    std::string lastScanned;
    memo.scanLines([&](const LineStore& all) {
        lastScanned = all.back();
        waitUntilSet(answered);
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(lastScanned, "typed.it");

    memo.setLines(lines);
    std::atomic<bool> looked = false;
    bool shownMeanwhile = true;
    // Later than the document's own refill would come.
    QTimer::singleShot(std::chrono::milliseconds(10), &memo, [&] {
        shownMeanwhile = memo.documentShown();
        looked = true;
    });
    memo.scanLines([&looked](const LineStore&) { waitUntilSet(looked); });
    EXPECT_TRUE(looked);
    EXPECT_FALSE(shownMeanwhile);
}
