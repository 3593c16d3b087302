#pragma once
// Small files in which the helper keeps what must outlive a process (a kill,
// a reboot): in $XDG_CACHE_HOME/brellow (default ~/.cache/brellow); none at
// all when no home folder is known.

#include <optional>
#include <string>

namespace brellow::statefiles {

// Replaces the named file with the given bytes (written to a temporary file,
// synced and renamed), creating the folder when needed. False on failure, and
// for more bytes than a small file may hold (they could not be read back).
bool write(const std::string& name, const std::string& bytes);
// The named file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> read(const std::string& name);
void remove(const std::string& name);

} // namespace brellow::statefiles
