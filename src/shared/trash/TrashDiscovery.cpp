#include "TrashDiscovery.h"

#include "FolderListing.h"
#include "MountTable.h"
#include "MyExtensions.h"
#include "TrashPlatform.h"
#include "Xdg.h"

#include <unistd.h>

namespace brellow {

namespace {

// The archives directly in folder, in listing order; nothing when it cannot be
// read. Plain names, no path object per entry: the settings window rebuilds
// this list for a table of possibly thousands of rows.
void appendArchivesIn(const std::string& folder, std::vector<std::string>& archives)
{
    for (const std::string& name : folderEntryNames(folder).value_or(std::vector<std::string> {})) {
        if (isArchiveName(name))
            archives.push_back(joinPath(folder, name));
    }
}

} // namespace

std::vector<std::string> findTrashFolders()
{
    const std::optional<std::string> homeTrash = trash::homeTrashFolder(xdg::dataHome());
    const uid_t uid = getuid();
    return trash::orderedTrashFolders(homeTrash, trash::localVolumes(mountInfoText()),
                                      [uid](const std::string& top) { return trash::volumeTrashFolder(top, uid); });
}

std::vector<std::string> findAllCompactedTrash()
{
    std::vector<std::string> archives;
    for (const std::string& folder : findTrashFolders())
        appendArchivesIn(folder, archives);
    return archives;
}

} // namespace brellow
