#pragma once
// When a nearly full disk is a reason to pack its Trash at once: the desktop
// warns at under 5 % and under 1 GB free, so the helper acts at twice that
// (under 10 % and under 2 GB free), before the warning comes. A volume packed
// for is not packed for again until its free space has recovered (it was
// seen above the line) or an hour has passed.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

namespace brellow {

struct VolumeSpace {
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0; // what an unprivileged writer may still use
};

// Under 10 % and under 2 GB free; an empty or unknown volume never is.
bool isNearlyFull(const VolumeSpace& space);

class LowSpaceRule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::hours kPackAgainAfter {1};

    // Whether the volume, seen with this space now, is to be packed; a yes
    // counts as packed for at now.
    bool shouldPack(dev_t volume, const VolumeSpace& space, Clock::time_point now);
    // The pass for the volume could not be started: the next look may ask again.
    void forget(dev_t volume) { mPackedAt.erase(volume); }

private:
    // The volumes packed for that have not recovered since.
    std::map<dev_t, Clock::time_point> mPackedAt;
};

// How the user knows the volume of a Trash folder: "Home" for the home
// Trash, else the last part of the volume's mount point ("/" for the root).
std::string volumeName(const std::string& trashPath, const std::string& homeTrash);

} // namespace brellow
