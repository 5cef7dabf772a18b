#pragma once

#include <QAccessibleWidget>

#include <utility>

class MemoEditor;

// What screen readers see of the list's text box: its text, caret and selection, in the
// UTF-16 offsets Qt counts in. Offsets and document positions are turned into each other by
// the editor, directly or through its line index, so that a question about the end of a long
// list costs what one about its start does.
class LineMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LineMemoAccessible(MemoEditor* editor);

    using QAccessibleWidget::text;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Makes Qt ask for this accessible for every MemoEditor made from now on.
    static void installFactory();

private:
    enum class Piece { Before, At, After };

    MemoEditor& editor() const;
    long send(unsigned int message, long wParam = 0, long lParam = 0) const;
    // The offsets where the document line `line` starts and where the next one does.
    std::pair<int, int> lineOffsets(long line) const;
    QString pieceOfText(Piece piece, int offset, QAccessible::TextBoundaryType boundaryType,
                        int* startOffset, int* endOffset) const;
    QString lineText(Piece piece, int offset, int* startOffset, int* endOffset) const;
    QString unitText(Piece piece, int offset, QAccessible::TextBoundaryType boundaryType,
                     int* startOffset, int* endOffset) const;
};
