#pragma once
// The size limit of the Trash folders: when a Trash folder's files take more
// of its disk than the share the settings allow, its archives go, oldest
// first, until it fits. Items not yet packed never go, nor anything trashed in
// the last hour.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class Preferences;

namespace trashlimit {

using Clock = std::chrono::system_clock;

// What was trashed less than this long ago is never removed for the limit.
inline constexpr std::chrono::hours kRecent {1};
inline constexpr int kDefaultPercent = 10;
inline constexpr int kMinPercent = 1;
inline constexpr int kMaxPercent = 90;

// When an entry of a Trash folder was trashed: its trash info's DeletionDate,
// else its own modification time (a link's, not its target's); nothing when
// it is gone.
std::optional<Clock::time_point> trashedAt(const std::string& entryPath);

// The share of its disk each Trash folder may take, in percent; nothing when
// the limit is off. A stored share that is not a whole number from 1 to 90
// is logged and switches the limit off, so that a damaged value removes nothing.
std::optional<int> limitPercent(Preferences& store);

// That share of the size of the volume holding the folder (statvfs), in bytes.
std::optional<std::uint64_t> shareOfVolume(const std::string& trashFolder, int percent);

struct Plan {
    std::uint64_t used = 0;    // disk space the files/ folder takes
    std::uint64_t limit = 0;   // the share of its volume it may take
    // The archives to remove, oldest first, until the rest fits (all that may
    // go when even that is not enough).
    std::vector<std::string> archives;
    bool fits = true;          // false when the folder stays over even so
};

// Nothing to do (an empty plan) when the folder fits or its volume cannot be read.
Plan planFor(const std::string& trashFolder, int percent, Clock::time_point now);

} // namespace trashlimit
} // namespace brellow
