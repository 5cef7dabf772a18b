#pragma once

class QWidget;

namespace runtime {

// Makes a stop request close `mainWindow` as its close box does and end the event loops,
// so that the window's destruction handler runs and nothing typed is lost. Stop requests
// are the desktop session's end and, on Linux, SIGTERM (a logout), SIGHUP (a closed
// terminal) and SIGINT (Ctrl+C). Errors from then on, such as those of the destruction
// handler, go to standard error, since nobody is left to answer a box. Call it once, for
// the one main window.
void closeOnStopRequest(QWidget* mainWindow);

} // namespace runtime
