#pragma once
// The size limit of the Trash folders: when a Trash folder's files take more
// of its disk than the share the settings allow, its archives go, oldest
// first, until it fits. Items not yet packed never go, nor anything trashed in
// the last hour.

#include "ClockTime.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

namespace trashlimit {

using Clock = brellow::Clock;

// What was trashed less than this long ago (or is dated in the future) is
// never removed for the limit.
inline constexpr std::chrono::hours kRecent {1};

// When an entry of a Trash folder was trashed: its trash info's DeletionDate,
// else its own modification time (a link's, not its target's); nothing when
// it is gone. A date past the clock's range is held at its last moment.
std::optional<Clock::time_point> trashedAt(const std::string& entryPath);

// That share of the size of the volume holding the folder (statvfs), in bytes.
std::optional<std::uint64_t> shareOfVolume(const std::string& trashFolder, int percent);

struct Plan {
    std::uint64_t used = 0;  // disk space the files/ folder takes
    std::uint64_t limit = 0; // the share of its volume it may take
    // The archives to remove, oldest first, until the rest fits (all that may
    // go when even that is not enough).
    std::vector<std::string> archives;
    bool fits = true; // false when the folder stays over even so
};

// Nothing to do (an empty plan) when the folder fits or its volume cannot be read.
Plan planFor(const std::string& trashFolder, int percent, Clock::time_point now);

} // namespace trashlimit
} // namespace brellow
