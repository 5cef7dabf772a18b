#pragma once

#include <initializer_list>
#include <string>

namespace runtime::system {

// Puts the file `source` in the place of the file `target` in one step, also while another
// program holds the old file open and shares it for deletion (as Windows lets a file be
// renamed then), and waits a while for a program that holds it without sharing it.
// `targetName` is the target as the tools name it, for the names the replace makes and
// the error it raises.
void putInPlace(const std::wstring& source, const std::wstring& target,
                const std::string& targetName);

// Waits, as long as putInPlace would, while a program holds one of these files without
// sharing it for reading and deletion, and then raises the sharing violation for
// `errorName`.
void awaitReplaceable(std::initializer_list<std::wstring> names, const std::string& errorName);

} // namespace runtime::system
