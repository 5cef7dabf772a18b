#include "runtime/StopRequests.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <windows.h>

namespace runtime::system {
namespace {

QPointer<QObject>& stopContext()
{
    static QPointer<QObject> context;
    return context;
}

std::function<void()>& stopAction()
{
    static std::function<void()> action;
    return action;
}

// The system calls this on a thread of its own. After a closed console, a logout or a
// shutdown it ends the process as soon as the handler returns, so then the handler waits
// for the program to end by itself, which ends this thread too.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    if (stopContext())
        QMetaObject::invokeMethod(stopContext(), stopAction(), Qt::QueuedConnection);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

// A window program has no console and hears of the session's end through Qt alone; one
// started from a console also gets Ctrl+C, Ctrl+Break and the console's closing.
void whenStopRequested(QObject* context, std::function<void()> stop)
{
    stopContext() = context;
    stopAction() = std::move(stop);
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

} // namespace runtime::system
