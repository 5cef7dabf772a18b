#include "runtime/StopRequests.h"

#include "runtime/FaultInjection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace runtime::system {
namespace {

// Windows lists it beside the program while the program holds up the end of the session,
// in the windows' language.
const wchar_t* const SavingReason = L"Salvataggio prima della fine della sessione.";

// Holds up the end of the session, with the reason, while it lives. The program goes on
// without it where Windows refuses it.
class ShutdownBlock {
public:
    explicit ShutdownBlock(HWND mainWindow) : mainWindow_(mainWindow)
    {
        if (injectedFault(SystemCall::BlockShutdown) == 0)
            ::ShutdownBlockReasonCreate(mainWindow_, SavingReason);
    }
    ~ShutdownBlock()
    {
        if (injectedFault(SystemCall::AllowShutdown) == 0)
            ::ShutdownBlockReasonDestroy(mainWindow_);
    }
    ShutdownBlock(const ShutdownBlock&) = delete;
    ShutdownBlock& operator=(const ShutdownBlock&) = delete;

private:
    HWND mainWindow_;
};

// Windows may end the program as soon as every program has returned from WM_ENDSESSION,
// so the stop runs inside it. WM_QUERYENDSESSION, "may the session end?", is Qt's to
// answer, yes; an end that is called off (WM_ENDSESSION with wParam FALSE) changes nothing.
// Every top-level window hears of the end, and the stop may wait in an event loop, so it
// runs for the first only.
class SessionEndFilter : public QObject, public QAbstractNativeEventFilter {
public:
    SessionEndFilter(QWidget* mainWindow, std::function<void()> stop)
        : QObject(mainWindow), mainWindow_(mainWindow), stop_(std::move(stop))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& /*eventType*/, void* message,
                           qintptr* /*result*/) override
    {
        const auto* windowsMessage = static_cast<const MSG*>(message);
        if (windowsMessage->message != WM_ENDSESSION || windowsMessage->wParam == FALSE || ending_)
            return false;
        ending_ = true;
        const ShutdownBlock block(reinterpret_cast<HWND>(mainWindow_->winId()));
        stop_();
        return false;
    }

private:
    QWidget* mainWindow_;
    std::function<void()> stop_;
    bool ending_ = false;
};

} // namespace

// A request to close (as from taskkill) comes as a click on the close box would.
void whenStopRequested(QWidget* mainWindow, std::function<void()> stop)
{
    new SessionEndFilter(mainWindow, std::move(stop));
}

} // namespace runtime::system
