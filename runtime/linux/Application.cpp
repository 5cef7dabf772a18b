#include "runtime/Application.h"

namespace runtime {

// Qt's own style on Linux keeps the texts within the sizes the windows fix.
void chooseWindowStyle() {}

void leaveEnvironmentAsGiven() {}

} // namespace runtime
