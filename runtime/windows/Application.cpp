#include "runtime/Application.h"

#include <windows.h>

namespace runtime {
namespace {

const char* const StyleVariable = "QT_STYLE_OVERRIDE";

// Whether the choice stands in the environment, and whether the user had set the variable
// empty rather than not at all.
bool chosen = false;
bool setEmpty = false;

} // namespace

// Windows' own theme pads a button more than the sizes the windows were laid out with
// allow, and cuts its text; the classic style, that of the desktop they were made for,
// keeps every text whole. A style the user chose still wins. The application reads the
// choice from the environment while it starts, and reads it only then.
void chooseWindowStyle()
{
    if (!qEnvironmentVariableIsEmpty(StyleVariable))
        return;
    setEmpty = qEnvironmentVariableIsSet(StyleVariable);
    chosen = qputenv(StyleVariable, "windows");
}

void leaveEnvironmentAsGiven()
{
    if (!chosen)
        return;
    chosen = false;
    qunsetenv(StyleVariable);
    // The C runtime keeps no empty variable; the environment a started program gets does.
    if (setEmpty)
        ::SetEnvironmentVariableW(L"QT_STYLE_OVERRIDE", L"");
}

} // namespace runtime
