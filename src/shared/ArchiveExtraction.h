#pragma once
// The former entry point of extraction, kept for callers not yet moved to
// extractArchiveInto() (ArchiveRestore.h), which it calls.

#include <string>

namespace brellow {

class SharedUtilities;

// extractArchiveInto(); true when every entry arrived and the archive with
// its trash info was removed.
bool extractArchive(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archivePath,
                    const std::string& destination);

} // namespace brellow
