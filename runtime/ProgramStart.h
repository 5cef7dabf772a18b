#pragma once

#include <string>

class QWidget;

namespace runtime {

// Starts a program the way the shell opens an executable with a hidden window: detached,
// with no arguments, in the caller's current directory and environment. A start that fails
// shows why in a box owned by `owner` that blocks neither the caller nor the timers, one
// box however often it fails: on Linux the system's reason, with no zombie left behind
// and the standard streams on the null device; on Windows, where the shell opens it, the
// runtime's text for the shell's code ("File not found.", "I/O error 193.").
void startProgramHidden(QWidget* owner, const std::string& program);

} // namespace runtime
