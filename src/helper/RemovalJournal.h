#pragma once
// A note of a batch's commit in progress: the entries of a batch that have
// been packed into archives (their data on stable storage, still in the work
// folder) and the names those archives take. It is written before any archive
// takes its name and dropped once the entries and their trash info are gone,
// so that after a kill or a power cut anywhere in between the next pass finds
// every archive the batch may have placed: it finishes the removal of an item
// beside its own whole archive, takes back an archive that does not read
// whole, and removes an info that a failed removal left. Kept in the state
// folder ($XDG_STATE_HOME/brellow/removal-in-progress, see StateFiles.h),
// which survives a reboot and the cleaners of caches.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brellow::removaljournal {

struct Removal {
    std::string entryPath;
    std::string archivePath;
    // The archive as the batch wrote it, so that only that file is ever
    // taken for it: its inode and its size (0 when unknown, as in a note of
    // an earlier version).
    ino_t archiveInode = 0;
    std::uint64_t archiveSize = 0;
};

// Writes the note (replacing an older one); false when it could not be written.
bool begin(const std::vector<Removal>& removals);
bool begin(const Removal& removal);
// Drops the note once the removals have ended.
void end();
// The removals a pass left noted, if any.
std::vector<Removal> pending();

} // namespace brellow::removaljournal
