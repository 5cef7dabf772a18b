#include "Application.h"

#include <QFont>
#include <QWidget>

namespace runtime {

void terminateApplication()
{
    QCoreApplication::quit();
}

void minimizeApplication(QWidget* mainWindow)
{
    mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMinimized);
}

void useWindowFont(QWidget* window)
{
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitutions(family, {QStringLiteral("Microsoft Sans Serif"),
                                        QStringLiteral("DejaVu Sans Condensed"),
                                        QStringLiteral("Liberation Sans Narrow")});
    window->setFont(QFont(family, 8));
}

} // namespace runtime
