#pragma once

#include <string>

class QWidget;

namespace runtime {

// Starts a program the way the shell opens an executable with a hidden window: detached,
// with no arguments, in the caller's current directory and environment. On Linux its
// standard streams go to the null device, no zombie is left behind, and a start that fails
// shows the system's reason in a box owned by `owner` that blocks neither the caller nor
// the timers. On Windows the shell itself opens it, and shows its own message on failure.
void startProgramHidden(QWidget* owner, const std::string& program);

} // namespace runtime
