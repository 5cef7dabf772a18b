#include "runtime/StopRequests.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace runtime::system {
namespace {

// A signal handler may do next to nothing; it writes a byte that the event loop reads.
int stopPipe[2] = {-1, -1};

// The interrupted code may be about to read errno, so the handler leaves it as it was.
extern "C" void onStopSignal(int)
{
    const int interruptedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
    errno = interruptedErrno;
}

void catchStopSignals()
{
    if (stopPipe[0] >= 0 || ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

void drainStopPipe()
{
    char bytes[64];
    while (::read(stopPipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

// SIGTERM is a logout, SIGHUP a closed terminal, SIGINT Ctrl+C.
void whenStopRequested(QWidget* mainWindow, std::function<void()> stop)
{
    catchStopSignals();
    if (stopPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, mainWindow, [stop = std::move(stop)] {
        drainStopPipe();
        stop();
    });
}

} // namespace runtime::system
