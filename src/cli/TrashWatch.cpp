/*
 * Finds out what a pass did by comparing remembered entry names with fresh folder listings. The
 * constructor records the archives and items of each folder; update() takes out of these records
 * whatever has gone, so a change is reported once, and itemsLeft() reads what remains. An item
 * that went is paired with a new archive named after it, if there is one.
 */
#include "TrashWatch.h"

#include "ArchiveName.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "TrashItems.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

namespace brellow::cli {

namespace {

// A folder that cannot be listed counts as empty.
std::vector<std::string> listing(const std::string& folder)
{
    return folderEntryNames(folder).value_or(std::vector<std::string> {});
}

std::set<std::string> entryNames(const std::string& folder)
{
    const auto names = listing(folder);
    return {names.begin(), names.end()};
}

// When the archiver last wrote the archive: when it finished.
std::int64_t finishedAtNs(const std::string& archive)
{
    struct stat info {};
    // An archive that cannot be examined gets 0 and so sorts ahead of those with later times.
    if (::lstat(archive.c_str(), &info) != 0)
        return 0;
    // Whole nanoseconds keep archives finished within one second apart: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

} // namespace

TrashWatch::TrashWatch(std::vector<std::string> trashFolders)
{
    for (auto& path : trashFolders) {
        Folder folder {std::move(path), {}, {}, {}, {}, {}};
        // Opened by folder.path, as path itself has been moved from.
        const TrashFolder trash(folder.path);
        for (const auto& name : listing(folder.path)) {
            if (name.front() == '.')
                continue;
            if (isArchiveName(name)) {
                folder.archives.insert(name);
            } else if (folder.items.insert(name).second) {
                // Reached only for a name new to items, so listed holds the same names, each once.
                folder.listed.push_back(name);
                // Read now: once packed, the item's info has gone with it.
                folder.ownNames[name] = trash.read(name, false).name;
            }
        }
        // Counted once here; update() shrinks items but leaves this total alone.
        mItemCount += folder.items.size();
        mFolders.push_back(std::move(folder));
    }
}

std::vector<TrashChange> TrashWatch::update()
{
    std::vector<TrashChange> changes;
    for (auto& folder : mFolders) {
        std::vector<std::pair<std::int64_t, TrashChange>> packed;
        std::vector<TrashChange> gone;
        // One snapshot serves both loops, so archives and items are judged by the same state of
        // the folder.
        const std::set<std::string> now = entryNames(folder.path);
        for (auto it = folder.archives.begin(); it != folder.archives.end();) {
            if (now.contains(*it)) {
                ++it;
                continue;
            }
            changes.push_back({TrashChange::Kind::Expired, joinPath(folder.path, *it), {}, *it});
            it = folder.archives.erase(it);
        }
        for (auto it = folder.listed.begin(); it != folder.listed.end();) {
            if (now.contains(*it)) {
                ++it;
                continue;
            }
            TrashChange change {TrashChange::Kind::Gone, joinPath(folder.path, *it), {}, folder.ownNames[*it]};
            // The helper's first choice of name is tried first.
            std::vector<std::string> candidates;
            for (const auto& name : now) {
                // Archives there from the start cannot stem from this pass, and a claimed one
                // already belongs to another item.
                if (!folder.archives.contains(name) && !folder.claimed.contains(name) && isArchiveName(name) &&
                    isArchiveNameFor(name, *it))
                    candidates.push_back(name);
            }
            // Shorter names go first; those of equal length keep the name order of the set.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
            if (!candidates.empty()) {
                change.kind = TrashChange::Kind::Packed;
                change.archive = joinPath(folder.path, candidates.front());
                // When one new archive fits two vanished items, the first in listing order takes
                // it, and the other needs another candidate or counts as gone.
                folder.claimed.insert(candidates.front());
                const std::int64_t finished = finishedAtNs(change.archive);
                packed.emplace_back(finished, std::move(change));
            } else {
                gone.push_back(std::move(change));
            }
            // Must precede the erase from listed, which destroys the string that it points to.
            folder.items.erase(*it);
            it = folder.listed.erase(it);
        }
        std::stable_sort(packed.begin(), packed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [finished, change] : packed)
            changes.push_back(std::move(change));
        std::move(gone.begin(), gone.end(), std::back_inserter(changes));
    }
    return changes;
}

// Answers from the records without reading the disk, in name order within each folder.
std::vector<std::string> TrashWatch::itemsLeft() const
{
    std::vector<std::string> left;
    for (const auto& folder : mFolders)
        for (const auto& item : folder.items)
            left.push_back(joinPath(folder.path, item));
    return left;
}

} // namespace brellow::cli
