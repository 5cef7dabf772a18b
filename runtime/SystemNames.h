#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace runtime {

// File names are the system's own bytes (UTF-8 on Linux; UTF-8 on Windows too, which the
// runtime turns into the wide API's UTF-16): a name typed in a box or shown in a window
// crosses to the system through these two, never through the code page, so an accented or
// non-Latin name reaches the same file a file manager shows.
std::string systemNameFromQString(const QString& name);
QString systemNameToQString(const std::string& name);

// A file name as a user wrote it in a text file, as a system name. Notepad saves UTF-8,
// with or without a byte-order mark, UTF-16 with one, or "ANSI": a leading mark says the
// encoding and is dropped, unmarked bytes that are valid UTF-8 are taken as UTF-8, and any
// others, or any not valid in their marked encoding, in the system's ANSI code page.
std::string systemNameFromText(std::string_view text);

// Text in lower case as the system lowers it: on Windows by its own table, the one its
// programs' titles follow; on Linux by Unicode's, through Qt.
QString systemLowerCase(const QString& text);

// Text in the system's ANSI code page: Windows' own; on Linux, which has none, Windows-1252.
QString ansiCodePageToQString(std::string_view text);

} // namespace runtime
