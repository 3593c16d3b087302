#pragma once
// Included by TrashPlatform.h.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace brellow::trash {

template <typename TrashPathForVolume>
std::vector<std::string> orderedTrashFolders(const std::optional<std::string>& homeTrash,
                                             const std::vector<std::string>& volumes,
                                             TrashPathForVolume&& trashPathForVolume)
{
    std::vector<std::string> folders;
    // The list is still empty, so the home Trash needs no duplicate test.
    if (homeTrash)
        folders.push_back(*homeTrash);

    // A path met a second time keeps its first place.
    for (const std::string& mountPoint : volumes) {
        std::optional<std::string> trash = trashPathForVolume(mountPoint);
        if (!trash)
            continue;
        if (std::find(folders.begin(), folders.end(), *trash) != folders.end())
            continue;
        folders.push_back(std::move(*trash));
    }
    return folders;
}

} // namespace brellow::trash
