#pragma once
// Small files in which the helper keeps what must outlive a process (a kill,
// a crash, a reboot): in $XDG_STATE_HOME/brellow (default
// ~/.local/state/brellow), which cleaners leave alone; none at all when no
// home folder is known. Earlier versions kept them in $XDG_CACHE_HOME/brellow:
// a file found only there is read from there once and moved over.

#include <optional>
#include <string>

namespace brellow::statefiles {

// The folder of the state files; empty when no home is known.
std::string folder();

// Replaces the named file with the given bytes (written to a temporary file,
// synced, renamed, and the folder synced), creating the folder when needed.
// False on failure, and for more bytes than a small file may hold (they could
// not be read back).
bool write(const std::string& name, const std::string& bytes);
// The named file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> read(const std::string& name);
void remove(const std::string& name);
// Removes the temporary files that a write cut short left in the folder
// (see isAbandonedTempFile), each with a log line.
void clearLeftovers();

} // namespace brellow::statefiles
