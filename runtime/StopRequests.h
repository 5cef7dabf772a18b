#pragma once

#include <functional>

class QObject;

namespace runtime::system {

// Calls `stop` in `context`'s thread when the system asks the program to stop in a way of
// its own besides Qt's: a signal on Linux. Defined in runtime/linux/ and runtime/windows/;
// only the runtime's own files include this.
void whenStopRequested(QObject* context, std::function<void()> stop);

} // namespace runtime::system
