#include "runtime/Application.h"

#include "runtime/ErrorBox.h"
#include "runtime/SessionEnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QWidget>

#include <cstdlib>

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

} // namespace

int runMainWindow(QWidget& window)
{
    closeOnStopRequest(&window);
    window.show();
    return QApplication::exec();
}

int exitStatus(int loopStatus)
{
    return errorsWereWrittenToStandardError() ? EXIT_FAILURE : loopStatus;
}

void terminateApplication()
{
    QCoreApplication::quit();
}

void minimizeApplication(QWidget* mainWindow)
{
    mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMinimized);
}

QIcon toolIcon(const QString& id)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(id),
                     QSize(size, size));
    return icon;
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
