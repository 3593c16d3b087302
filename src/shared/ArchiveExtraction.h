#pragma once
// Extraction of one archive of a Trash folder into a folder of the user's
// choice. An archive that was extracted without error is consumed: it is
// removed, and with it its trash info; any failure keeps both.

#include <string>
#include <vector>

namespace brellow {

class SharedUtilities;

// The archiver's arguments after the program: "x", "-y", "-o" joined to the
// destination, "-spd", the archive. "-spd" turns off wildcard matching, so an
// archive whose name holds '*' or '?' names itself and no other archive.
std::vector<std::string> extractionArguments(const std::string& archivePath, const std::string& destination);

// Runs sevenZip (an absolute path; no shell) with extractionArguments() and
// waits for it. On exit status 0 removes the archive with
// utilities.removePath() (plain or secure as the settings choose), which also
// removes the archive's trash info. Any other outcome, the archiver missing
// included, leaves the archive and its trash info in place and writes one log
// line. True when the archive was extracted.
bool extractArchive(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archivePath,
                    const std::string& destination);

} // namespace brellow
