#pragma once

#include <QString>

#include <string>

namespace runtime {

// File names are the system's own bytes (UTF-8 on Linux; UTF-8 on Windows too, which the
// runtime turns into the wide API's UTF-16): a name typed in a box or shown in a window
// crosses to the system through these two, never through the code page, so an accented or
// non-Latin name reaches the same file a file manager shows.
std::string systemNameFromQString(const QString& name);
QString systemNameToQString(const std::string& name);

} // namespace runtime
