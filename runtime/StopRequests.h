#pragma once

#include <functional>

class QWidget;

namespace runtime::system {

// Calls `stop` in `mainWindow`'s thread when the system asks the program to stop: on Linux
// on a signal, on Windows inside the message that says the session is ending, with a reason
// for the wait that Windows shows meanwhile. Defined in runtime/linux/ and runtime/windows/;
// only the runtime's own files include this.
void whenStopRequested(QWidget* mainWindow, std::function<void()> stop);

} // namespace runtime::system
