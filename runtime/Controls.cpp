#include "runtime/Controls.h"

#include "runtime/AnsiText.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>

namespace runtime {
namespace {

// The tools' buttons are 17 pixels high and as wide as their captions in the old system
// font: the caption may use the whole button, bevel included, as it did there. A glyph's
// side bearing keeps the ink off the bevel.
class ButtonStyle : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override
    {
        if (element == SE_PushButtonContents)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

QStyle* buttonStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new ButtonStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QPushButton* newButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(toQString(text), parent);
    button->setStyle(buttonStyle());
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* newLabel(const char* text, QWidget* parent)
{
    return new QLabel(toQString(text), parent);
}

QFrame* newPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

} // namespace runtime
