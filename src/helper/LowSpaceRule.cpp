/*
 * Decides from a volume's size and free space whether its Trash is to be packed now, and names a
 * volume for the user. shouldPack asks isNearlyFull first and then its map of earlier yeses, so
 * its answer depends on what former calls left there. volumeName works apart from both, on the
 * path and the user's id.
 */
#include "LowSpaceRule.h"

#include <unistd.h>

namespace brellow {

namespace {

constexpr std::uint64_t kLowBytes = 2'000'000'000; // 2 GB
constexpr std::uint64_t kLowPercent = 10;

} // namespace

bool isNearlyFull(const VolumeSpace& space)
{
    if (space.totalBytes == 0)
        return false;
    // free / total < 10 %, in a width no product overflows.
    using Wide = unsigned __int128;
    // In GB, 1.4 free of 15 gives 140 < 150, under the share; 1.4 free of 10 gives 140 < 100, not
    // under.
    const bool underShare = Wide(space.freeBytes) * 100 < Wide(space.totalBytes) * kLowPercent;
    return underShare && space.freeBytes < kLowBytes;
}

bool LowSpaceRule::shouldPack(dev_t volume, const VolumeSpace& space, Clock::time_point now)
{
    if (!isNearlyFull(space)) {
        mPackedAt.erase(volume); // recovered
        return false;
    }
    const auto packed = mPackedAt.find(volume);
    // A refusal leaves the stored time alone, so the hour runs from the last yes.
    if (packed != mPackedAt.end() && now - packed->second < kPackAgainAfter)
        return false;
    mPackedAt[volume] = now;
    return true;
}

std::string volumeName(const std::string& trashPath, const std::string& homeTrash)
{
    if (trashPath == homeTrash)
        return "Home";
    // TOP/.Trash-UID/files or TOP/.Trash/UID/files: the name of TOP.
    const std::string uid = std::to_string(::getuid());
    std::string top = trashPath;
    for (const std::string& tail : {"/.Trash-" + uid + "/files", "/.Trash/" + uid + "/files"}) {
        // Strictly longer, so that some TOP remains: /media/disk/.Trash-1000/files ends as disk.
        if (top.size() > tail.size() && top.ends_with(tail)) {
            top.resize(top.size() - tail.size());
            break;
        }
        if (top == tail) {
            top = "/";
            break;
        }
    }
    const auto slash = top.find_last_of('/');
    if (top == "/" || slash == std::string::npos || slash + 1 == top.size())
        return top.empty() ? "/" : top;
    return top.substr(slash + 1);
}

} // namespace brellow
