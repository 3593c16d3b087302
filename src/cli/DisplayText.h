#pragma once
// File names and paths made safe to show on a terminal and to put in JSON: a
// Linux name is any bytes but "/" and NUL, and a name from a crafted volume
// can hold terminal control sequences.

#include <string>

namespace brellow::cli {

// The bytes with every valid, printable UTF-8 character kept; a backslash
// becomes "\\", tab, newline and carriage return "\t" "\n" "\r", and any other
// control character or byte that is not part of valid UTF-8 "\xNN". The result
// is valid UTF-8, and different inputs give different results.
std::string displayText(const std::string& bytes);

} // namespace brellow::cli
