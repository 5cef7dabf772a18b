#include "runtime/SessionEnd.h"

#include "runtime/ErrorBox.h"
#include "runtime/StopRequests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

namespace runtime {
namespace {

// Quitting also ends a modal error box's loop, which would otherwise hold the program
// open until the session kills it.
void stop(QWidget* mainWindow)
{
    sendErrorsToStandardError();
    mainWindow->close();
    QCoreApplication::quit();
}

} // namespace

void closeOnStopRequest(QWidget* mainWindow)
{
    system::whenStopRequested(mainWindow, [mainWindow] { stop(mainWindow); });
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, mainWindow,
                     [mainWindow](QSessionManager&) { stop(mainWindow); });
}

} // namespace runtime
