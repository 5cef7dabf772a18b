#include "norvale/listbox/LineMemo.h"

#include "norvale/listbox/LineMemoAccessible.h"
#include "norvale/listbox/MemoEditor.h"
#include "norvale/listbox/MemoText.h"
#include "runtime/AsideAnswering.h"
#include "runtime/ErrorBox.h"
#include "runtime/Errors.h"
#include "runtime/Memory.h"

#include <QEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Above this many deleted lines one refill of the document is cheaper than single deletes.
constexpr std::size_t MostSingleDeletes = 4096;

constexpr std::size_t BlockSize = 1 << 18;

// The document range of a line with its line end; the last line ends at the document's end.
std::pair<long, long> lineRange(const MemoEditor& editor, long line)
{
    const auto at = static_cast<unsigned long>(line);
    const long start = editor.send(MemoEditor::SCI_POSITIONFROMLINE, at);
    const long end = line + 1 < editor.lineCount()
                         ? editor.send(MemoEditor::SCI_POSITIONFROMLINE, at + 1)
                         : editor.send(MemoEditor::SCI_GETLENGTH);
    return {start, end};
}

void deleteLine(MemoEditor& editor, long line)
{
    const auto [start, end] = lineRange(editor, line);
    editor.send(MemoEditor::SCI_DELETERANGE, static_cast<unsigned long>(start), end - start);
}

// Events that come while the box goes away, when the document is no longer looked at.
bool needsNoDocument(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::DeferredDelete:
        return true;
    default:
        return false;
    }
}

MemoEditor* makeEditor(QWidget* parent)
{
    LineMemoAccessible::installFactory();
    return new MemoEditor(parent);
}

} // namespace

LineMemo::LineMemo(QWidget* parent) : QWidget(parent), editor_(makeEditor(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(editor_);
    setFocusProxy(editor_);
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
    connect(editor_, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                noteEdit(position, type, length);
            });

    updateTimer_ = new QTimer(this);
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(0);
    connect(updateTimer_, &QTimer::timeout, this,
            runtime::guarded(this, &LineMemo::updateDocumentWhenFree));
}

// The editor goes after the lines, when its last events must no longer reach them.
LineMemo::~LineMemo()
{
    editor_->removeEventFilter(this);
    editor_->viewport()->removeEventFilter(this);
    disconnect(editor_, nullptr, this, nullptr);
}

void LineMemo::setEditorFont(const QFont& font)
{
    editor_->setFont(font);
}

void LineMemo::setEditorAccessibleName(const QString& name)
{
    editor_->setAccessibleName(name);
}

// One writer at a time: while work aside may be changing or reading the lines, a call here
// would touch them under its hands, or move the gap it reads past. A programming error, but
// refused in every build, through the handlers' guard, rather than left to corrupt the list.
void LineMemo::requireNoWorkAside() const
{
    if (countAside_)
        throw runtime::Error(BusyText);
}

void LineMemo::noteEdit(int position, int type, int length)
{
    // The list's own edits change the lines themselves; an older document, read-only, sees
    // no edits.
    if (editingBoth_ ||
        (type & (MemoEditor::SC_MOD_BEFOREINSERT | MemoEditor::SC_MOD_BEFOREDELETE)) == 0)
        return;
    // The document still holds the earlier edit, so the lines are read back one edit at a time.
    readEditedLines();
    const long end = (type & MemoEditor::SC_MOD_BEFOREDELETE) != 0 ? position + length : position;
    const long first =
        editor_->send(MemoEditor::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long last =
        editor_->send(MemoEditor::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    const long lines = editor_->lineCount();
    edited_ = EditedLines{first, lines - last - 1, lines};
}

void LineMemo::readEditedLines() const
{
    if (!edited_)
        return;
    const EditedLines edited = std::exchange(edited_, std::nullopt).value();
    const long lines = editor_->lineCount();
    const long head = std::min(edited.head, lines);
    const long tail = std::min({edited.tail, lines - head, edited.documentLines - head});
    std::vector<std::string> read;
    read.reserve(static_cast<std::size_t>(lines - tail - head));
    for (long line = head; line < lines - tail; ++line)
        read.push_back(bytesFromMemoText(editor_->lineText(line)));
    // The document's last line, when empty, follows a final line end and is no line.
    if (tail == 0 && !read.empty() && read.back().empty())
        read.pop_back();
    const auto first = static_cast<std::size_t>(head);
    const std::size_t end =
        std::min(static_cast<std::size_t>(edited.documentLines - tail), lines_.size());
    if (first < end && !read.empty())
        restoreUnchangedLine(read, lines_[first], lines_[end - 1]);
    lines_.replace(first, end - std::min(first, end), read);
}

void LineMemo::restoreUnchangedLine(std::vector<std::string>& read, std::string_view first,
                                    std::string_view last)
{
    // One edit makes one line of several or several of one: the first line read, or else
    // the last, that still shows what the first or last edited line showed is that line.
    const auto restore = [](std::string& shown, std::string_view whole) {
        if (whole.size() <= LongestShownLine)
            return shown == whole;
        if (!isShownCut(shown) || whole.substr(0, LongestShownLine) !=
                                      std::string_view(shown).substr(0, LongestShownLine))
            return false;
        shown = whole;
        return true;
    };
    if (!restore(read.front(), first))
        restore(read.back(), last);
}

int LineMemo::count() const
{
    if (countAside_)
        return *countAside_;
    readEditedLines();
    return static_cast<int>(lines_.size());
}

std::string LineMemo::get(int index) const
{
    requireNoWorkAside();
    if (index < 0 || index >= count())
        return {};
    return std::string(lines_[static_cast<std::size_t>(index)]);
}

const LineStore& LineMemo::view() const
{
    requireNoWorkAside();
    readEditedLines();
    return lines_.lines();
}

void LineMemo::editBoth(const std::function<void()>& document,
                        const std::function<void(LineStore&)>& lines)
{
    readEditedLines();
    if (!documentStale()) {
        const QScopedValueRollback editing(editingBoth_, true);
        try {
            document();
        } catch (...) {
            // Part of the edit may have happened: the document shows the lines again.
            markDocumentStale();
            throw;
        }
    }
    lines(lines_.lines());
}

void LineMemo::put(int index, std::string_view text)
{
    requireNoWorkAside();
    if (index < 0 || index >= count())
        return;
    editBoth(
        [&] {
            std::string utf8;
            appendShown(utf8, text);
            // A final line without a line end gets one, so that an empty line stays a line.
            if (index + 1 < editor_->lineCount())
                utf8.resize(utf8.size() - 2);
            const auto line = static_cast<unsigned long>(index);
            editor_->send(
                MemoEditor::SCI_SETTARGETRANGE,
                static_cast<unsigned long>(editor_->send(MemoEditor::SCI_POSITIONFROMLINE, line)),
                editor_->send(MemoEditor::SCI_GETLINEENDPOSITION, line));
            editor_->SendScintilla(MemoEditor::SCI_REPLACETARGET, utf8.size(), utf8.data());
        },
        [&](LineStore& lines) { putLine(lines, index, text); });
}

void LineMemo::add(std::string_view text)
{
    requireNoWorkAside();
    editBoth(
        [&] {
            std::string utf8;
            const long length = editor_->send(MemoEditor::SCI_GETLENGTH);
            if (length > 0) {
                const auto last = static_cast<char>(editor_->send(
                    MemoEditor::SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
                if (last != CR && last != LF)
                    utf8 += "\r\n";
            }
            appendShown(utf8, text);
            editor_->SendScintilla(MemoEditor::SCI_APPENDTEXT, utf8.size(), utf8.data());
        },
        [&](LineStore& lines) { addLine(lines, text); });
}

void LineMemo::remove(int index)
{
    requireNoWorkAside();
    if (index < 0 || index >= count())
        return;
    editBoth([&] { deleteLine(*editor_, index); },
             [&](LineStore& lines) { removeLine(lines, index); });
}

void LineMemo::removeLines(const std::vector<int>& ascending)
{
    requireNoWorkAside();
    if (ascending.size() > MostSingleDeletes) {
        changeLines([&ascending](LineStore& lines) { ::removeLines(lines, ascending); },
                    NewPairs::None);
        return;
    }
    const int lines = count();
    // From the last line back, so that the indexes still to delete keep their place.
    editBoth(
        [&] {
            editor_->deleteQuietly([&] {
                for (auto index = ascending.rbegin(); index != ascending.rend(); ++index) {
                    if (*index >= 0 && *index < lines)
                        deleteLine(*editor_, *index);
                }
            });
        },
        [&](LineStore& all) { ::removeLines(all, ascending); });
}

void LineMemo::clear()
{
    requireNoWorkAside();
    setLines({});
    updateDocument();
}

void LineMemo::changeLines(const LinesChange& change, NewPairs pairs)
{
    requireNoWorkAside();
    readEditedLines();
    // Whatever part of a failing change happened is shown too.
    markDocumentStale();
    LineStore& lines = lines_.lines();
    runOnLines([&] { changeLinesInPlace(lines, change, pairs); });
}

void LineMemo::scanLines(const LinesScan& scan)
{
    requireNoWorkAside();
    const LineStore& lines = view();
    runOnLines([&] { scan(lines); });
}

// After an import the save and the refill each take a while and share only the finished
// lines, which neither changes, so they run side by side.
void LineMemo::scanWhileShowing(const LinesScan& scan)
{
    requireNoWorkAside();
    const LineStore& lines = view();
    const QScopedValueRollback aside(countAside_, std::optional(static_cast<int>(lines.size())));
    runtime::runAsideAnswering([&] { scan(lines); }, [this] { showStaleLines(); }, {});
}

void LineMemo::runOnLines(const std::function<void()>& work)
{
    if (lines_.size() < LinesWorthAThread) {
        work();
        return;
    }
    // Meanwhile the count and the document are the list's from before; nothing refills the
    // document from a list being changed.
    const QScopedValueRollback aside(countAside_, std::optional(static_cast<int>(lines_.size())));
    const auto refillAfter = qScopeGuard([this] { updateTimer_->start(); });
    runtime::runAsideAnswering(work, {}, {});
}

void LineMemo::requireRoomFor(const LineStore& lines) const
{
    requireNoWorkAside();
    if (!fitsTheDocument(lines))
        throw runtime::Error(TooLongText);
}

void LineMemo::setLines(LineStore lines)
{
    requireNoWorkAside();
    requireRoomFor(lines);
    splitLinesAtLineBreaks(lines);
    lines_.lines() = std::move(lines);
    edited_.reset();
    markDocumentStale();
}

void LineMemo::runWithoutDocument(const std::function<void()>& work)
{
    requireNoWorkAside();
    readEditedLines();
    editor_->startNewDocument();
    markDocumentStale();
    const QScopedValueRollback away(documentAway_, true);
    const auto refillAfter = qScopeGuard([this] { updateTimer_->start(); });
    work();
}

void LineMemo::markDocumentStale()
{
    keepDocumentStale();
    updateTimer_->start();
}

void LineMemo::updateDocument()
{
    requireNoWorkAside();
    showStaleLines();
}

void LineMemo::updateDocumentWhenFree()
{
    if (!countAside_)
        showStaleLines();
}

void LineMemo::showStaleLines()
{
    if (!documentStale() || documentAway_)
        return;
    // An event that comes while the document fills finds it current.
    editor_->send(MemoEditor::SCI_SETREADONLY, 0);
    updateTimer_->stop();
    bool shown = false;
    try {
        // The filling may read the lines on a thread of its own.
        const QScopedValueRollback aside(countAside_,
                                         std::optional(static_cast<int>(lines_.size())));
        shown = showLines();
    } catch (...) {
        keepDocumentStale();
        throw;
    }
    if (!shown) {
        keepDocumentStale();
        return;
    }
    // The older document and the lines a bulk change replaced are gone by now.
    runtime::releaseFreedMemory();
}

void LineMemo::keepDocumentStale()
{
    editor_->send(MemoEditor::SCI_SETREADONLY, 1);
}

bool LineMemo::documentStale() const
{
    return editor_->send(MemoEditor::SCI_GETREADONLY) != 0;
}

bool LineMemo::documentShown() const
{
    return !documentStale();
}

bool LineMemo::showLines()
{
    const LineStore& lines = lines_.lines();
    std::size_t size = 0;
    for (const std::string_view line : lines)
        size += std::min(line.size(), LongestShownLine + 1) + 2;
    // The editor grows its text's room, copying it, unless a byte is left over at the end.
    return editor_->loadDocument(size + 1, [&lines](const MemoEditor::Append& append) {
        // In blocks, so the text is never held twice in full.
        std::string block;
        block.reserve(BlockSize + BlockSize / 2);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            loadAhead(lines, index);
            appendShownLine(block, lines[index]);
            if (block.size() >= BlockSize) {
                if (!append(block))
                    return;
                block.clear();
            }
        }
        append(block);
    });
}

bool LineMemo::eventFilter(QObject* watched, QEvent* event)
{
    if (!needsNoDocument(event))
        runtime::guard(this, [this] { updateDocumentWhenFree(); });
    return QWidget::eventFilter(watched, event);
}
