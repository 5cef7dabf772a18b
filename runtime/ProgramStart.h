#pragma once

#include <string>

class QWidget;

namespace runtime {

// Starts a program the way the shell opens an executable with a hidden window: detached,
// with no arguments, in the caller's current directory and environment, its standard
// streams on the null device. No zombie is left behind. A start that fails shows the
// system's reason in a box owned by `owner` that blocks neither the caller nor the timers.
void startProgramHidden(QWidget* owner, const std::string& program);

} // namespace runtime
