#pragma once

class QFont;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace runtime {

// The controls the tools' windows are built from, with the old class library's ways:
// captions are code-page text, Enter clicks no button, and a button's caption may use the
// whole 17-pixel button.
QPushButton* newButton(const char* text, QWidget* parent);
QLabel* newLabel(const char* text, QWidget* parent);
// A raised panel with a one-pixel bevel.
QFrame* newPanel(QWidget* parent);

// Gives a control a font of its own and hands the control back, so it can be built in one
// expression.
template <typename Control>
Control* withFont(Control* control, const QFont& font)
{
    control->setFont(font);
    return control;
}

} // namespace runtime
