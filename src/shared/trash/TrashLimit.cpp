/*
 * Chooses the archives to remove from a files/ folder that exceeds its share of the volume, but
 * removes nothing itself. planFor compares the space in use with shareOfVolume, gathers archives
 * that trashedAt dates at least kRecent back, and takes them by age until enough would be freed.
 */
#include "TrashLimit.h"

#include "FolderListing.h"
#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TreeSize.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>

namespace brellow::trashlimit {

namespace {

struct Candidate {
    Clock::time_point trashed;
    std::string name;
    std::uint64_t allocated = 0;
};

} // namespace

std::optional<Clock::time_point> trashedAt(const std::string& entryPath)
{
    struct stat info {};
    if (::lstat(entryPath.c_str(), &info) != 0)
        return std::nullopt;
    // An entry ages from the day it was trashed, as trash tools count it: a
    // file last changed long ago but trashed today is not old. Brellow's
    // archives carry their item's deletion date in their trash info.
    if (const auto deleted = trashinfo::deletionDateOfItem(entryPath))
        return clockTime(*deleted);
    return clockTime(info.st_mtim);
}

std::optional<std::uint64_t> shareOfVolume(const std::string& trashFolder, int percent)
{
    struct statvfs volume {};
    if (::statvfs(trashFolder.c_str(), &volume) != 0)
        return std::nullopt;
    const std::uint64_t size = static_cast<std::uint64_t>(volume.f_blocks) * volume.f_frsize;
    const auto share = static_cast<std::uint64_t>(percent);
    // Splitting off the remainder keeps size * percent from overflowing without losing precision:
    // 10% of 1050 is 10 * 10 + 50 * 10 / 100 = 105.
    return size / 100 * share + size % 100 * share / 100;
}

Plan planFor(const std::string& trashFolder, int percent, Clock::time_point now)
{
    Plan plan;
    const auto limit = shareOfVolume(trashFolder, percent);
    if (!limit)
        return plan;
    plan.limit = *limit;
    plan.used = measureTree(trashFolder).allocated;
    // Exactly at the limit still counts as fitting.
    if (plan.used <= plan.limit)
        return plan;

    std::vector<Candidate> candidates;
    for (const std::string& name : folderEntryNames(trashFolder).value_or(std::vector<std::string> {})) {
        if (!isArchiveName(name))
            continue;
        const std::string path = joinPath(trashFolder, name);
        const auto trashed = trashedAt(path);
        if (!trashed || *trashed > now - kRecent)
            continue;
        candidates.push_back({*trashed, name, measureTree(path).allocated});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Equal dates are ordered by name, so the same folder gives the same plan.
        return a.trashed != b.trashed ? a.trashed < b.trashed : a.name < b.name;
    });

    std::uint64_t left = plan.used;
    for (const Candidate& candidate : candidates) {
        if (left <= plan.limit)
            break;
        plan.archives.push_back(joinPath(trashFolder, candidate.name));
        // With 100 used, a limit of 60 and archives of 30, 20 and 10, left falls to 70, then 50,
        // and the third stays. The sizes were measured separately from the total, so min keeps the
        // unsigned value from wrapping below zero.
        left -= std::min(left, candidate.allocated);
    }
    plan.fits = left <= plan.limit;
    return plan;
}

} // namespace brellow::trashlimit
