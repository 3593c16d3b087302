/*
 * Builds the archive browser's rows: readArchiveRows() takes the list of archives from the Trash
 * folders, and readArchiveRow() joins each one's own file status with its trash info. What cannot
 * be read leaves its field empty, so an archive that has just vanished still gives a row with its
 * path.
 */
#include "ArchiveRows.h"

#include "MyExtensions.h"
#include "TrashDiscovery.h"
#include "TrashInfo.h"

#include <sys/stat.h>

namespace brellow {

std::string itemFolderOf(const std::string& archivePath, const std::string& escapedInfoPath)
{
    const std::string itemPath = trashinfo::originalLocation(archivePath, escapedInfoPath);
    if (itemPath.empty() || itemPath.front() != '/')
        return {};
    return parentPath(itemPath);
}

ArchiveRow readArchiveRow(const std::string& archivePath)
{
    ArchiveRow row;
    row.path = archivePath;
    struct stat status {};
    // lstat() describes a symbolic link itself, so a link gets a changed time but, not being a
    // regular file, no packedSize.
    if (::lstat(archivePath.c_str(), &status) == 0) {
        row.changed = status.st_mtime;
        if (S_ISREG(status.st_mode))
            row.packedSize = static_cast<std::uint64_t>(status.st_size);
    }
    if (const auto info = trashinfo::readItemInfo(archivePath)) {
        row.itemFolder = itemFolderOf(archivePath, info->path);
        row.deleted = trashinfo::parseDeletionDate(info->deletionDate);
        row.originalSize = info->originalSize;
    }
    return row;
}

std::vector<ArchiveRow> readArchiveRows()
{
    const std::vector<std::string> archives = findAllCompactedTrash();
    std::vector<ArchiveRow> rows;
    rows.reserve(archives.size());
    for (const std::string& archive : archives) {
        rows.push_back(readArchiveRow(archive));
        rows.back().listingIndex = rows.size() - 1;
    }
    return rows;
}

} // namespace brellow
