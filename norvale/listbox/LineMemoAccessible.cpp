#include "norvale/listbox/LineMemoAccessible.h"

#include "norvale/listbox/MemoEditor.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

QTextBoundaryFinder::BoundaryType finderTypeOf(QAccessible::TextBoundaryType boundaryType)
{
    switch (boundaryType) {
    case QAccessible::WordBoundary:
        return QTextBoundaryFinder::Word;
    case QAccessible::SentenceBoundary:
        return QTextBoundaryFinder::Sentence;
    default:
        return QTextBoundaryFinder::Grapheme;
    }
}

// The editor's own accessible counts every character before a position to answer where
// it is, at each repaint and each change; this one answers through the line index instead.
// Factories installed later are asked first.
QAccessibleInterface* memoAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String("QsciScintilla"))
        return nullptr;
    auto* editor = dynamic_cast<MemoEditor*>(object);
    return editor ? new LineMemoAccessible(editor) : nullptr;
}

} // namespace

void LineMemoAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(memoAccessible);
        return true;
    }();
    (void)installed;
}

LineMemoAccessible::LineMemoAccessible(MemoEditor* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{}

void* LineMemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LineMemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

MemoEditor& LineMemoAccessible::editor() const
{
    auto& editor = *static_cast<MemoEditor*>(widget());
    editor.prepareOffsets();
    return editor;
}

long LineMemoAccessible::send(unsigned int message, long wParam, long lParam) const
{
    return editor().sendAt(message, wParam, lParam);
}

std::pair<int, int> LineMemoAccessible::lineOffsets(long line) const
{
    const bool last = line + 1 >= send(MemoEditor::SCI_GETLINECOUNT);
    return {editor().offsetOfLine(line), last ? characterCount() : editor().offsetOfLine(line + 1)};
}

void LineMemoAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = editor().offsetOf(send(MemoEditor::SCI_GETSELECTIONSTART));
    *endOffset = editor().offsetOf(send(MemoEditor::SCI_GETSELECTIONEND));
}

int LineMemoAccessible::selectionCount() const
{
    return send(MemoEditor::SCI_GETSELECTIONEMPTY) != 0 ? 0 : 1;
}

void LineMemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineMemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        send(MemoEditor::SCI_SETEMPTYSELECTION, send(MemoEditor::SCI_GETCURRENTPOS));
}

void LineMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    send(MemoEditor::SCI_SETSEL, editor().positionOf(startOffset), editor().positionOf(endOffset));
}

int LineMemoAccessible::cursorPosition() const
{
    return editor().offsetOf(send(MemoEditor::SCI_GETCURRENTPOS));
}

void LineMemoAccessible::setCursorPosition(int position)
{
    send(MemoEditor::SCI_GOTOPOS, editor().positionOf(position));
}

QString LineMemoAccessible::text(int startOffset, int endOffset) const
{
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    endOffset = endOffset < 0 ? count : std::clamp(endOffset, startOffset, count);
    // Orca asks for the whole text after every letter typed.
    if (startOffset == 0 && endOffset == count)
        return editor().wholeText();
    return editor().documentText(editor().positionOf(startOffset), editor().positionOf(endOffset));
}

int LineMemoAccessible::characterCount() const
{
    return editor().offsetOf(send(MemoEditor::SCI_GETLENGTH));
}

QString LineMemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    return pieceOfText(Piece::Before, offset, boundaryType, startOffset, endOffset);
}

QString LineMemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    return pieceOfText(Piece::After, offset, boundaryType, startOffset, endOffset);
}

QString LineMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return pieceOfText(Piece::At, offset, boundaryType, startOffset, endOffset);
}

QString LineMemoAccessible::pieceOfText(Piece piece, int offset,
                                        QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int count = characterCount();
    // As Qt's own text widgets do, -1 stands for the end of the text.
    if (offset == -1)
        offset = count;
    if (offset < 0 || offset > count)
        return {};
    switch (boundaryType) {
    case QAccessible::NoBoundary:
        if (piece != Piece::At)
            return {};
        *startOffset = 0;
        *endOffset = count;
        return text(0, count);
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        return lineText(piece, offset, startOffset, endOffset);
    default:
        return unitText(piece, offset, boundaryType, startOffset, endOffset);
    }
}

// Each line of the list is a line and a paragraph. A reader speaks what it is given, so, as
// in Qt's own text boxes, a line ends before its line end: an empty line reads as empty.
QString LineMemoAccessible::lineText(Piece piece, int offset, int* startOffset,
                                     int* endOffset) const
{
    long line = editor().lineOfOffset(offset);
    line += piece == Piece::Before ? -1 : piece == Piece::After ? 1 : 0;
    if (line < 0 || line >= send(MemoEditor::SCI_GETLINECOUNT))
        return {};
    *startOffset = lineOffsets(line).first;
    *endOffset = editor().offsetOf(send(MemoEditor::SCI_GETLINEENDPOSITION, line));
    return text(*startOffset, *endOffset);
}

// Characters, words and sentences are found in the offset's line and the lines on either
// side, so that the piece before or after may lie across a line end.
QString LineMemoAccessible::unitText(Piece piece, int offset,
                                     QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    const long line = editor().lineOfOffset(offset);
    const long lines = send(MemoEditor::SCI_GETLINECOUNT);
    const int from = lineOffsets(std::max(line - 1, 0L)).first;
    const int to = lineOffsets(std::min(line + 1, lines - 1)).second;
    const QString around = text(from, to);
    QTextBoundaryFinder finder(finderTypeOf(boundaryType), around);
    finder.setPosition(offset - from);
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    finder.setPosition(offset - from);
    qsizetype end = finder.toNextBoundary();
    if (piece == Piece::Before) {
        end = start;
        finder.setPosition(start);
        start = finder.toPreviousBoundary();
    } else if (piece == Piece::After) {
        start = end;
        end = start < 0 ? -1 : finder.toNextBoundary();
    }
    if (start < 0 || end < 0)
        return {};
    *startOffset = from + static_cast<int>(start);
    *endOffset = from + static_cast<int>(end);
    return around.mid(start, end - start);
}

QRect LineMemoAccessible::characterRect(int offset) const
{
    const long position = editor().positionOf(offset);
    const int x = static_cast<int>(send(MemoEditor::SCI_POINTXFROMPOSITION, 0, position));
    const int y = static_cast<int>(send(MemoEditor::SCI_POINTYFROMPOSITION, 0, position));
    const QFontMetrics metrics(editor().font());
    QRect rect(x, y, metrics.horizontalAdvance(text(offset, offset + 1)), metrics.height());
    rect.moveTo(editor().viewport()->mapToGlobal(rect.topLeft()));
    return rect;
}

int LineMemoAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inside = editor().viewport()->mapFromGlobal(point);
    const long position = send(MemoEditor::SCI_POSITIONFROMPOINTCLOSE, inside.x(), inside.y());
    return position < 0 ? -1 : editor().offsetOf(position);
}

void LineMemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    send(MemoEditor::SCI_SCROLLRANGE, editor().positionOf(endIndex),
         editor().positionOf(startIndex));
}

// The list has no styles: its text is one run without attributes.
QString LineMemoAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
