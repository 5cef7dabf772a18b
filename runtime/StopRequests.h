#pragma once

#include <functional>

class QObject;

namespace runtime::system {

// Calls `stop` in `context`'s thread when the system asks the program to stop: a signal on
// Linux, a console's control event on Windows. Defined in runtime/linux/ and
// runtime/windows/; only the runtime's own files include this.
void whenStopRequested(QObject* context, std::function<void()> stop);

} // namespace runtime::system
