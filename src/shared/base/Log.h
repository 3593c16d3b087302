#pragma once
// One line per event to the system log (facility user) and to standard error.
// The text is logged as data, never as a format, with its control characters
// and DEL written "&#N;" (see escapedControls), so that no text, however it
// reached the line, forges another line or drives a terminal.

#include <string>

namespace brellow {

// Sets the syslog ident (the program's name); call once at start-up. A program
// whose standard error belongs to its user's messages (the command line) keeps
// log lines to the system log only.
void openLog(const char* ident, bool alsoToStandardError = true);
void logLine(const std::string& text);
// Keeps log lines off the system log from now on (standard error still gets
// them when it did): for programs that log by the million, the fuzz targets.
void keepOffSystemLog();

} // namespace brellow
