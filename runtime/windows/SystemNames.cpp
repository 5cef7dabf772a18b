#include "runtime/SystemNames.h"

namespace runtime {

// The runtime hands file names to the wide API as UTF-8 turned into UTF-16, so any name
// typed in a box reaches the system whole, whatever the ANSI code page holds.
std::string systemNameFromQString(const QString& name)
{
    return name.toStdString();
}

QString systemNameToQString(const std::string& name)
{
    return QString::fromStdString(name);
}

} // namespace runtime
