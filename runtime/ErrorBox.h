#pragma once

#include <functional>
#include <string>

class QString;
class QWidget;

namespace runtime {

// The box title: the executable's file name without folder and without anything from its
// first full stop on, the first character kept and the rest in lower case, as the system
// lowers it.
QString programTitle(const std::string& executablePath);

// The box text: the message, with a full stop added when its last character sorts after one.
std::string boxText(const std::string& message);

// Shows an error the way the application's standard handler does: a modal box with the
// error icon, one OK button and the program's name as title. The box belongs to the owner's
// window, or to the active window when there is no owner. Timers go on ticking meanwhile.
void showErrorBox(QWidget* owner, const std::string& message);

// The same box without blocking: the caller goes on at once, and so does the event loop.
// An owner has at most one such box open; a new message replaces the text of an open one.
void showErrorBoxModeless(QWidget* owner, const std::string& message);

// Once the program is told to stop, nobody is left to answer a box: from then on errors
// are written to standard error, one "Program: text." line each.
void sendErrorsToStandardError();

// True once an error has been written to standard error.
bool errorsWereWrittenToStandardError();

// Tests replace the boxes with a recorder of the box texts; an empty sink restores the boxes.
using ErrorSink = std::function<void(const std::string& text)>;
void setErrorSink(ErrorSink sink);

// Runs an event handler of the owner's window; an error that leaves it is shown in the
// error box and the program goes on. Qt never sees an exception leave a slot. With no
// owner, the box belongs to the active window.
void guard(QWidget* owner, const std::function<void()>& handler);

// A slot that runs a window's handler through guard().
template <typename Window>
auto guarded(Window* window, void (Window::*handler)())
{
    return [window, handler] { guard(window, [window, handler] { (window->*handler)(); }); };
}

} // namespace runtime
