#pragma once
// A note of the removals in progress: the entries of a batch that have been
// packed into archives (complete, in place and on stable storage) and are
// being removed. A pass killed during the removals leaves the note, and the
// next pass finishes them instead of packing the remains a second time. Kept
// in the state folder ($XDG_STATE_HOME/brellow/removal-in-progress, see
// StateFiles.h), which survives a reboot and the cleaners of caches.

#include <string>
#include <vector>

namespace brellow::removaljournal {

struct Removal {
    std::string entryPath;
    std::string archivePath;
};

// Writes the note (replacing an older one) before the removals start; false
// when it could not be written.
bool begin(const std::vector<Removal>& removals);
bool begin(const Removal& removal);
// Drops the note once the removals have ended.
void end();
// The removals a pass left noted, if any.
std::vector<Removal> pending();

} // namespace brellow::removaljournal
