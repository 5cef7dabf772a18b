#include "runtime/SessionEnd.h"

#include "runtime/AsideAnswering.h"
#include "runtime/ErrorBox.h"
#include "runtime/SafeSave.h"
#include "runtime/StopRequests.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace runtime {
namespace {

std::vector<DestructionHandler*>& destructionHandlers()
{
    static std::vector<DestructionHandler*> handlers;
    return handlers;
}

bool& ending()
{
    static bool ending = false;
    return ending;
}

void stop(QWidget* mainWindow)
{
    ending() = true;
    HeldFileWait::capAll(SessionEndWait);
    sendErrorsToStandardError();
    mainWindow->hide();
    stopWorkAside();
    const std::vector<DestructionHandler*> handlers = destructionHandlers();
    for (DestructionHandler* handler : handlers) {
        if (handler->window() == mainWindow)
            handler->run();
    }
    // Closing a window, as quitting does to every window still shown, destroys its native
    // window, which the message being answered may be for; so both wait for the loop.
    // Quitting also ends a modal error box's loop, which would otherwise hold the program
    // open until the session kills it.
    QMetaObject::invokeMethod(
        mainWindow,
        [mainWindow] {
            mainWindow->close();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

} // namespace

void closeOnStopRequest(QWidget* mainWindow)
{
    system::whenStopRequested(mainWindow, [mainWindow] { stop(mainWindow); });
}

bool sessionIsEnding()
{
    return ending();
}

DestructionHandler::DestructionHandler(QWidget* window, std::function<void()> handler)
    : window_(window), handler_(std::move(handler))
{
    destructionHandlers().push_back(this);
}

DestructionHandler::~DestructionHandler()
{
    auto& handlers = destructionHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

void DestructionHandler::run()
{
    if (ran_)
        return;
    ran_ = true;
    guard(window_, handler_);
}

bool DestructionHandler::tryRun()
{
    if (ran_)
        return true;
    guard(window_, [this] {
        handler_();
        ran_ = true;
    });
    return ran_;
}

} // namespace runtime
