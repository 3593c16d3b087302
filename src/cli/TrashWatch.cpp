#include "TrashWatch.h"

#include "ArchiveName.h"
#include "FolderListing.h"
#include "MyExtensions.h"

#include <algorithm>

namespace brellow::cli {

namespace {

std::vector<std::string> listing(const std::string& folder)
{
    return folderEntryNames(folder).value_or(std::vector<std::string> {});
}

std::set<std::string> entryNames(const std::string& folder)
{
    const auto names = listing(folder);
    return {names.begin(), names.end()};
}

} // namespace

TrashWatch::TrashWatch(std::vector<std::string> trashFolders)
{
    for (auto& path : trashFolders) {
        Folder folder {std::move(path), {}, {}, {}, {}};
        for (const auto& name : listing(folder.path)) {
            if (name.front() == '.')
                continue;
            if (isArchiveName(name)) {
                folder.archives.insert(name);
            } else if (folder.items.insert(name).second) {
                folder.listed.push_back(name);
            }
        }
        mItemCount += folder.items.size();
        mFolders.push_back(std::move(folder));
    }
}

std::vector<TrashChange> TrashWatch::update()
{
    std::vector<TrashChange> changes;
    for (auto& folder : mFolders) {
        const std::set<std::string> now = entryNames(folder.path);
        for (auto it = folder.archives.begin(); it != folder.archives.end();) {
            if (now.contains(*it)) {
                ++it;
                continue;
            }
            changes.push_back({TrashChange::Kind::Expired, joinPath(folder.path, *it), {}});
            it = folder.archives.erase(it);
        }
        for (auto it = folder.listed.begin(); it != folder.listed.end();) {
            if (now.contains(*it)) {
                ++it;
                continue;
            }
            TrashChange change {TrashChange::Kind::Gone, joinPath(folder.path, *it), {}};
            // The helper's first choice of name is tried first.
            std::vector<std::string> candidates;
            for (const auto& name : now) {
                if (!folder.archives.contains(name) && !folder.claimed.contains(name) && isArchiveName(name) &&
                    isArchiveNameFor(name, *it))
                    candidates.push_back(name);
            }
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
            if (!candidates.empty()) {
                change.kind = TrashChange::Kind::Packed;
                change.archive = joinPath(folder.path, candidates.front());
                folder.claimed.insert(candidates.front());
            }
            changes.push_back(std::move(change));
            folder.items.erase(*it);
            it = folder.listed.erase(it);
        }
    }
    return changes;
}

std::vector<std::string> TrashWatch::itemsLeft() const
{
    std::vector<std::string> left;
    for (const auto& folder : mFolders)
        for (const auto& item : folder.items)
            left.push_back(joinPath(folder.path, item));
    return left;
}

} // namespace brellow::cli
