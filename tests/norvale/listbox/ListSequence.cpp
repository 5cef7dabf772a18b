#include "tests/norvale/listbox/ListSequence.h"

#include "norvale/listbox/LineMemo.h"
#include "norvale/listbox/MemoText.h"
#include "runtime/Errors.h"
#include "tests/norvale/listbox/LineMemoTesting.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <thread>

namespace {

// Bytes that show as themselves, as symbols (CR, LF) or as signs (è, €, …).
constexpr char Alphabet[] = {'a', 'b', ' ', '?', '\r', '\n', '\xE8', '\x80', '\x85'};

std::string shownOf(std::string_view line)
{
    if (line.size() <= LongestShownLine)
        return std::string(line);
    return std::string(line.substr(0, LongestShownLine)) + "\x85";
}

// A line made by hand longer than a shown line is shown whole until the next refill, which
// the plain list cannot tell; the steps leave such lines out.
bool isNewLongLine(std::string_view line, const std::string& shownBefore)
{
    return line.size() > LongestShownLine && line != shownBefore;
}

std::string joined(const std::vector<std::string>& pieces)
{
    std::string text = pieces.front();
    for (std::size_t index = 1; index < pieces.size(); ++index)
        text += "\r\n" + pieces[index];
    return text;
}

// Every call of the box but the count, each of which would touch the lines or the document.
struct BoxCall {
    const char* name;
    void (*make)(LineMemo& memo);
};

const BoxCall BoxCalls[] = {
    {"get", [](LineMemo& memo) { (void)memo.get(0); }},
    {"view", [](LineMemo& memo) { (void)memo.view(); }},
    {"put", [](LineMemo& memo) { memo.put(0, "called"); }},
    {"add", [](LineMemo& memo) { memo.add("called"); }},
    {"remove", [](LineMemo& memo) { memo.remove(0); }},
    {"clear", [](LineMemo& memo) { memo.clear(); }},
    {"setLines", [](LineMemo& memo) { memo.setLines({"called"}); }},
    {"changeLines",
     [](LineMemo& memo) { memo.changeLines([](LineStore& lines) { lines.clear(); }); }},
    {"scanLines", [](LineMemo& memo) { memo.scanLines([](const LineStore&) {}); }},
    {"removeLines", [](LineMemo& memo) { memo.removeLines({0}); }},
    {"requireRoomFor", [](LineMemo& memo) { memo.requireRoomFor({"called"}); }},
    {"updateDocument", [](LineMemo& memo) { memo.updateDocument(); }},
    {"runWithoutDocument", [](LineMemo& memo) { memo.runWithoutDocument([] {}); }},
    {"scanWhileShowing", [](LineMemo& memo) { memo.scanWhileShowing([](const LineStore&) {}); }},
};

// Waits, on the thread aside, until the call has been made on the box's thread, or five
// seconds when the work never went aside and the call cannot come meanwhile.
void waitUntilSet(const std::atomic<bool>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

} // namespace

ListSequence::ListSequence(LineMemo& memo, Chooser choose) : memo_(memo), choose_(std::move(choose))
{}

std::string ListSequence::step()
{
    switch (choose_(14)) {
    case 0:
        return put();
    case 1:
        return add();
    case 2:
        return remove();
    case 3:
        return removeSome();
    case 4:
        return setAll();
    case 5:
        return reverse();
    case 6:
    case 7:
    case 8:
        return typeText();
    case 9:
        return deleteTyped();
    case 10: {
        // As typing over a selection does, with no look at the list in between.
        const std::string deleted = deleteTyped();
        return deleted + ", then " + typeText();
    }
    case 13:
        // A long list's change costs far more than any other step.
        return choose_(4) == 0 ? changeAside() : scanAside();
    default:
        return turnTheLoop();
    }
}

std::string ListSequence::difference()
{
    if (!failure_.empty())
        return failure_;
    const LineStore& lines = memo_.view();
    const LineStore& expected = model_.view();
    if (lines.size() != expected.size())
        return std::to_string(lines.size()) + " lines, expected " + std::to_string(expected.size());
    const auto differs = std::mismatch(lines.begin(), lines.end(), expected.begin());
    if (differs.first != lines.end())
        return "line " + std::to_string(differs.first - lines.begin()) + " differs";
    if (!memo_.documentShown())
        return {};
    std::vector<std::string> shown;
    shown.reserve(expected.size());
    for (const std::string_view line : expected)
        shown.push_back(shownOf(line));
    if (linesFromMemoText(LineMemoTesting::editor(memo_).text().toStdString()) != shown)
        return "the editor shows other lines";
    return {};
}

int ListSequence::anyIndex()
{
    // One past the end too, where the list's edits do nothing.
    return static_cast<int>(choose_(static_cast<std::size_t>(model_.count()) + 1));
}

// Often a line's ends, where an edit leaves a long line as it was.
std::size_t ListSequence::anyColumn(std::size_t size)
{
    switch (choose_(4)) {
    case 0:
        return 0;
    case 1:
        return size;
    default:
        return choose_(size + 1);
    }
}

std::string ListSequence::lineText()
{
    if (choose_(6) == 0) {
        // Long lines that share their shown start, so only their place tells them apart.
        return std::string(LongestShownLine, 'x') + std::string(choose_(3) + 1, 'y') +
               Alphabet[choose_(sizeof Alphabet)];
    }
    std::string text;
    for (std::size_t length = choose_(5); length > 0; --length)
        text += choose_(8) == 0 ? std::string("\r\n")
                                : std::string(1, Alphabet[choose_(sizeof Alphabet)]);
    return text;
}

// What a keyboard or a paste brings: line ends only as CR LF pairs.
std::string ListSequence::typedText()
{
    std::string text;
    for (std::size_t length = choose_(4) + 1; length > 0; --length) {
        const char byte = Alphabet[choose_(sizeof Alphabet)];
        text += byte == '\r' || byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    }
    return text;
}

std::string ListSequence::put()
{
    const int index = anyIndex();
    const std::string text = lineText();
    memo_.put(index, text);
    model_.put(index, text);
    return "put " + std::to_string(index);
}

std::string ListSequence::add()
{
    const std::string text = lineText();
    memo_.add(text);
    model_.add(text);
    return "add";
}

std::string ListSequence::remove()
{
    const int index = anyIndex();
    memo_.remove(index);
    model_.remove(index);
    return "remove " + std::to_string(index);
}

std::string ListSequence::removeSome()
{
    std::vector<int> indexes;
    for (int index = 0; index <= model_.count(); ++index) {
        if (choose_(3) == 0)
            indexes.push_back(index);
    }
    memo_.removeLines(indexes);
    model_.removeLines(indexes);
    return "remove " + std::to_string(indexes.size()) + " lines";
}

std::string ListSequence::setAll()
{
    std::vector<std::string> lines;
    for (std::size_t count = choose_(8); count > 0; --count)
        lines.push_back(lineText());
    memo_.setLines(lines);
    model_.setLines(lines);
    return "set " + std::to_string(lines.size()) + " lines";
}

std::string ListSequence::reverse()
{
    const auto change = [](LineStore& lines) {
        std::reverse(lines.views().begin(), lines.views().end());
    };
    memo_.changeLines(change, LineList::NewPairs::None);
    model_.changeLines(change, LineList::NewPairs::None);
    return "reverse";
}

bool ListSequence::documentEndsInLineBreak()
{
    QsciScintilla& editor = LineMemoTesting::editor(memo_);
    const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    return length > 0 && editor.SendScintilla(QsciScintillaBase::SCI_GETCHARAT,
                                              static_cast<unsigned long>(length - 1)) == '\n';
}

long ListSequence::positionOf(int line, std::size_t column)
{
    QsciScintilla& editor = LineMemoTesting::editor(memo_);
    const std::string before = shownOf(model_.get(line)).substr(0, column);
    return editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                static_cast<unsigned long>(line)) +
           static_cast<long>(memoTextFromBytes(before).size());
}

// A typed text becomes part of the line it lands in, as shown; the line keeps its whole
// text where what it shows is left as it was.
std::string ListSequence::typeText()
{
    QsciScintilla& editor = LineMemoTesting::editor(memo_);
    const std::string typed = typedText();
    const int count = model_.count();
    const int line = count == 0 ? 0 : static_cast<int>(choose_(static_cast<std::size_t>(count)));
    const std::string whole = model_.get(line);
    const std::string shown = shownOf(whole);
    const std::size_t column = anyColumn(shown.size());
    const bool endsInLineBreak = documentEndsInLineBreak();
    const std::string edited = shown.substr(0, column) + typed + shown.substr(column);
    const std::vector<std::string_view> cut = splitAtLineBreaks(edited);
    std::vector<std::string> pieces(cut.begin(), cut.end());
    if (std::any_of(pieces.begin(), pieces.end(),
                    [&shown](std::string_view piece) { return isNewLongLine(piece, shown); }))
        return "typing skipped";
    editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT,
                         static_cast<std::uintptr_t>(count == 0 ? 0 : positionOf(line, column)),
                         memoTextFromBytes(typed).c_str());
    if (pieces.front() == shown)
        pieces.front() = whole;
    else if (pieces.back() == shown)
        pieces.back() = whole;
    // A line end typed at the end of a document without one ends it, and adds no line.
    if (line >= count - 1 && !endsInLineBreak && pieces.back().empty())
        pieces.pop_back();
    if (count == 0)
        model_.setLines(pieces);
    else if (pieces.empty())
        model_.remove(line);
    else
        model_.put(line, joined(pieces));
    return "type at line " + std::to_string(line) + " column " + std::to_string(column);
}

// Deletes from one place in the shown lines to another, as a selection would.
std::string ListSequence::deleteTyped()
{
    const int count = model_.count();
    if (count == 0)
        return "nothing to delete";
    const int first = static_cast<int>(choose_(static_cast<std::size_t>(count)));
    const int last =
        first + static_cast<int>(
                    choose_(std::min<std::size_t>(3, static_cast<std::size_t>(count - first))));
    const std::string firstShown = shownOf(model_.get(first));
    const std::string lastShown = shownOf(model_.get(last));
    const std::size_t from = anyColumn(firstShown.size());
    const std::size_t to =
        first == last ? from + anyColumn(firstShown.size() - from) : anyColumn(lastShown.size());
    std::string rest = firstShown.substr(0, from) + lastShown.substr(to);
    // A lone CR meeting a lone LF would make a pair inside a line; no key does that.
    if (rest.find("\r\n") != std::string::npos ||
        (isNewLongLine(rest, firstShown) && isNewLongLine(rest, lastShown)))
        return "delete skipped";
    const bool endsInLineBreak = documentEndsInLineBreak();
    const long start = positionOf(first, from);
    LineMemoTesting::editor(memo_).SendScintilla(QsciScintillaBase::SCI_DELETERANGE,
                                                 static_cast<unsigned long>(start),
                                                 positionOf(last, to) - start);
    if (rest == firstShown)
        rest = model_.get(first);
    else if (rest == lastShown)
        rest = model_.get(last);
    model_.put(first, rest);
    for (int line = first + 1; line <= last; ++line)
        model_.remove(first + 1);
    // An emptied last line of a document without a final line end is no line.
    if (last == count - 1 && !endsInLineBreak && rest.empty())
        model_.remove(first);
    return "delete lines " + std::to_string(first) + " to " + std::to_string(last);
}

std::string ListSequence::turnTheLoop()
{
    QCoreApplication::processEvents();
    return "event loop";
}

// A bulk change of a list long enough for a thread of its own: the list and empty lines
// after it, which the change drops again.
std::string ListSequence::changeAside()
{
    LineStore lines = model_.view();
    const std::size_t kept = lines.size();
    lines.insert(kept, std::vector<std::string_view>(LineMemo::LinesWorthAThread));
    memo_.setLines(std::move(lines));
    return "change aside, calling " + callWhileAside([&](const std::function<void()>& waitForCall) {
               memo_.changeLines(
                   [&](LineStore& all) {
                       waitForCall();
                       all.erase(kept, all.size());
                   },
                   LineList::NewPairs::None);
           });
}

// A scan beside the document's refill, as the save after an import.
std::string ListSequence::scanAside()
{
    std::vector<std::string> scanned;
    const std::string call = callWhileAside([&](const std::function<void()>& waitForCall) {
        memo_.scanWhileShowing([&](const LineStore& lines) {
            waitForCall();
            scanned = lines.strings();
        });
    });
    if (failure_.empty() && scanned != model_.lines())
        failure_ = "the scan aside saw other lines";
    return "scan aside, calling " + call;
}

std::string ListSequence::callWhileAside(const AsideWork& work)
{
    const std::size_t call = choose_(std::size(BoxCalls));
    const int countBefore = memo_.count();
    std::atomic<bool> called = false;
    std::string outcome;
    QMetaObject::invokeMethod(
        &memo_,
        [&] {
            outcome = callRefused(call, countBefore);
            called = true;
        },
        Qt::QueuedConnection);
    work([&called] { waitUntilSet(called); });
    if (!called) {
        // The call is made now, after the work, so that it does not outlive the step.
        QCoreApplication::processEvents();
        outcome = "made only after the work aside";
    }
    if (failure_.empty() && !outcome.empty())
        failure_ = std::string(BoxCalls[call].name) + " " + outcome;
    return BoxCalls[call].name;
}

std::string ListSequence::callRefused(std::size_t call, int countBefore)
{
    try {
        BoxCalls[call].make(memo_);
    } catch (const runtime::Error& error) {
        if (std::string_view(error.what()) != LineMemo::BusyText)
            return std::string("failed: ") + error.what();
        if (memo_.count() != countBefore)
            return "left the count at " + std::to_string(memo_.count()) + ", not " +
                   std::to_string(countBefore);
        return {};
    }
    return "was not refused";
}
