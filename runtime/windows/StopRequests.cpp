#include "runtime/StopRequests.h"

namespace runtime::system {

// A Windows program with windows has neither signals nor a console: the end of the session
// reaches it through Qt's commit-data request, and a request to close (as from taskkill) as
// a click on the close box would.
void whenStopRequested(QObject* /*context*/, std::function<void()> /*stop*/) {}

} // namespace runtime::system
