#pragma once
// One line per event to the system log (facility user) and to standard error.
// The text is logged as data, never as a format.

#include <string>

namespace brellow {

// Sets the syslog ident (the program's name); call once at start-up.
void openLog(const char* ident);
void logLine(const std::string& text);

} // namespace brellow
