#include "Application.h"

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

} // namespace runtime
