#include "runtime/Application.h"

#include "runtime/AnsiText.h"
#include "runtime/SessionEnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QWidget>

namespace runtime {
namespace {

const char* const WindowRoleProperty = "runtimeWindowRole";

QAccessibleInterface* windowInterface(const QString& /*className*/, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(WindowRoleProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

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

int runMainWindow(QWidget& window)
{
    closeOnStopRequest(&window);
    window.show();
    return QApplication::exec();
}

void terminateApplication()
{
    QCoreApplication::quit();
}

void minimizeApplication(QWidget* mainWindow)
{
    mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMinimized);
}

QPushButton* newButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(toQString(text), parent);
    button->setStyle(buttonStyle());
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void useWindowRole(QWidget* window)
{
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    (void)installed;
    window->setProperty(WindowRoleProperty, true);
}

void useWindowFont(QWidget* window)
{
    // Liberation Sans has Arial's metrics, which are near enough MS Sans Serif's for the
    // texts to fit their controls; the condensed face is the last resort.
    const QString family = QStringLiteral("MS Sans Serif");
    const QString arialMetrics = QStringLiteral("Liberation Sans");
    QFont::insertSubstitutions(family, {QStringLiteral("Microsoft Sans Serif"), arialMetrics,
                                        QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitution(QStringLiteral("Arial"), arialMetrics);
    window->setFont(QFont(family, 8));
}

} // namespace runtime
