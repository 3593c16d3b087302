#pragma once
// Small string and path helpers.

#include <string>
#include <sys/types.h>

namespace brellow {

// The text with & < > % @ and the double quote replaced by entities, so that a
// path can be embedded in a log line: "&" first, so only original ampersands
// are escaped.
std::string escapedString(const std::string& text);

// The part of a file name after its last ".", or "" when there is none; a
// name whose only dot leads it (".zip") has no extension.
std::string pathExtension(const std::string& name);

// Creates every missing folder along path, parent first, each with `mode`.
// True when nothing was missing or all were created; false at the first
// failure, leaving deeper folders untried. Existing folders are left alone.
bool createDirectoriesAtPath(const std::string& path, mode_t mode = 0700);

} // namespace brellow
