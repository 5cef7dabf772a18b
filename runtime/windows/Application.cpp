#include "runtime/Application.h"

namespace runtime {

// Windows' own theme pads a button more than the sizes the windows were laid out with
// allow, and cuts its text; the classic style, that of the desktop they were made for,
// keeps every text whole. A style the user chose still wins.
void chooseWindowStyle()
{
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        qputenv("QT_STYLE_OVERRIDE", "windows");
}

} // namespace runtime
