#pragma once
// A note of the removal in progress: an entry that has been packed into an
// archive (complete and in place) and is being removed. A pass killed during
// the removal leaves the note, and the next pass finishes the removal instead
// of packing the remains a second time. Kept in the user's cache folder
// ($XDG_CACHE_HOME/brellow/removal-in-progress), so it survives a reboot.

#include <optional>
#include <string>

namespace brellow::removaljournal {

struct Removal {
    std::string entryPath;
    std::string archivePath;
};

// Writes the note (replacing an older one) before the removal starts; false
// when it could not be written.
bool begin(const Removal& removal);
// Drops the note once the removal has ended.
void end();
// The note a pass left, if any.
std::optional<Removal> pending();

} // namespace brellow::removaljournal
