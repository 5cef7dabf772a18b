#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace runtime {

// Makes a stop request hide `mainWindow`, run its destruction handler (below) at once,
// inside the request, and then close the window as its close box does and end the event
// loops: the system may end the program as soon as the request is answered. Stop requests
// are the message that announces the end of the session on Windows (the question before it,
// "may the session end?", is answered yes and changes nothing, so an end called off leaves
// the program as it was) and, on Linux, SIGTERM (a logout), SIGHUP (a closed terminal) and
// SIGINT (Ctrl+C). Work aside (runAsideAnswering) may hold what the handler saves, so it is
// stopped, and waited for, first: an import under way is dropped, a sort or a save is
// finished. Errors from then on go to standard error, since nobody is left to answer a box.
// Call it once, for the one main window.
void closeOnStopRequest(QWidget* mainWindow);

// True once a stop request has come: what is not saved now is lost. From then on a save
// waits at most SessionEndWait in all for the programs that hold its files, so that it
// ends before the system gives up waiting for the program.
bool sessionIsEnding();
inline constexpr std::chrono::milliseconds SessionEndWait{2000};

// A window's destruction handler, run once through guard(): by a stop request, or else by
// the window's destructor, which calls run().
class DestructionHandler {
public:
    DestructionHandler(QWidget* window, std::function<void()> handler);
    ~DestructionHandler();
    DestructionHandler(const DestructionHandler&) = delete;
    DestructionHandler& operator=(const DestructionHandler&) = delete;

    // Runs the handler unless it has run.
    void run();
    // The same, but a failure, shown in the error box, leaves it to run again: returns
    // whether it has run to its end.
    bool tryRun();
    QWidget* window() const { return window_; }

private:
    QWidget* window_;
    std::function<void()> handler_;
    bool ran_ = false;
};

} // namespace runtime
