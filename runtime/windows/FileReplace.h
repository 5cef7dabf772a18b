#pragma once

#include <initializer_list>
#include <string>

namespace runtime::system {

// Puts the file `source` in the place of the file `target`, also while another program holds
// the old file open and shares it for deletion (as Windows lets a file be renamed then):
// in one step where the system can, else in two through a kept copy of the old file
// (keptCopyName()). Within the save's HeldFileWait it tries again while a program holds one
// of the files. `targetName` is the target as the tools name it, for the names the replace
// makes and the error it raises.
void putInPlace(const std::wstring& source, const std::wstring& target,
                const std::string& targetName);

// Waits, within the save's HeldFileWait, while a program holds one of these files without
// sharing it for reading and deletion, and then raises the sharing violation for
// `errorName`.
void awaitReplaceable(std::initializer_list<std::wstring> names, const std::string& errorName);

} // namespace runtime::system
