/*
 * Groups the Trash folders by the device they lie on, measures each device through its first
 * folder and asks the rule whether to call the handler. run() repeats look() until a stop is
 * requested. The handler runs inside look(), so a slow one delays both the next look and the
 * destructor's join.
 */
#include "FreeSpaceWatch.h"

#include "Log.h"
#include "MyExtensions.h"
#include "TrashDiscovery.h"
#include "TrashPlatform.h"
#include "Xdg.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <map>

namespace brellow {

std::optional<VolumeSpace> volumeSpace(const std::string& path)
{
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return std::nullopt;
    // Both block counts are in units of f_frsize; f_bsize stands in when that is zero. 1000 blocks
    // of 4096 give 4096000 bytes.
    const std::uint64_t block = info.f_frsize > 0 ? info.f_frsize : info.f_bsize;
    return VolumeSpace {static_cast<std::uint64_t>(info.f_blocks) * block,
                        static_cast<std::uint64_t>(info.f_bavail) * block};
}

FreeSpaceWatch::FreeSpaceWatch(Handler handler) : mHandler(std::move(handler)) {}

FreeSpaceWatch::~FreeSpaceWatch()
{
    if (mThread.joinable()) {
        mThread.request_stop();
        mWake.notify_all();
        mThread.join();
    }
}

void FreeSpaceWatch::start()
{
    mThread = std::jthread([this](std::stop_token stop) { run(stop); });
}

void FreeSpaceWatch::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        look();
        std::unique_lock lock(mLock);
        // The predicate is constantly false, so a spurious wake-up does not cut the wait short;
        // the interval or a stop ends it.
        mWake.wait_for(lock, stop, kInterval, [] { return false; });
    }
}

void FreeSpaceWatch::look()
{
    const std::string homeTrash = trash::homeTrashFolder(xdg::dataHome()).value_or("");
    // The Trash folders by volume, each volume named by its first folder.
    std::map<dev_t, LowVolume> volumes;
    // The map sorts by device number; this keeps the order of discovery: folders on devices 8, 3,
    // 8 give 8, 3.
    std::vector<dev_t> order;
    for (const std::string& trashPath : findTrashFolders()) {
        struct stat info {};
        if (::stat(trashPath.c_str(), &info) != 0)
            continue;
        auto [found, added] = volumes.try_emplace(info.st_dev);
        if (added) {
            found->second.name = volumeName(trashPath, homeTrash);
            order.push_back(info.st_dev);
        }
        found->second.trashPaths.push_back(trashPath);
    }
    const auto now = LowSpaceRule::Clock::now();
    for (const dev_t device : order) {
        LowVolume& volume = volumes[device];
        const auto space = volumeSpace(volume.trashPaths.front());
        // A volume that cannot be measured is skipped before the rule is asked.
        if (!space || !mRule.shouldPack(device, *space, now))
            continue;
        volume.space = *space;
        logLine("The volume of " + escapedString(volume.trashPaths.front()) + " has " + sizeText(space->freeBytes) +
                " of " + sizeText(space->totalBytes) + " free: its Trash is packed now");
        if (!mHandler(volume))
            mRule.forget(device);
    }
}

} // namespace brellow
