#include "ArchiveRows.h"

#include "SharedUtilities.h"
#include "TrashInfo.h"

#include <sys/stat.h>

namespace brellow {

namespace {

std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lastComponent(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The top folder of the volume whose Trash holds the archive: TOP in
// TOP/.Trash-UID/files/NAME and TOP/.Trash/UID/files/NAME; empty for any
// other place (the home Trash keeps absolute paths).
std::string volumeTopOf(const std::string& archivePath)
{
    const std::string trashDirectory = parentOf(parentOf(archivePath));
    if (lastComponent(trashDirectory).starts_with(".Trash-"))
        return parentOf(trashDirectory);
    const std::string shared = parentOf(trashDirectory);
    if (lastComponent(shared) == ".Trash")
        return parentOf(shared);
    return {};
}

} // namespace

std::string itemFolderOf(const std::string& archivePath, const std::string& escapedInfoPath)
{
    std::string itemPath = trashinfo::unescapedPath(escapedInfoPath);
    if (itemPath.empty())
        return {};
    if (itemPath.front() != '/') {
        const std::string top = volumeTopOf(archivePath);
        if (top.empty())
            return {};
        itemPath = (top == "/" ? top : top + "/") + itemPath;
    }
    return parentOf(itemPath);
}

ArchiveRow readArchiveRow(const std::string& archivePath)
{
    ArchiveRow row;
    row.path = archivePath;
    struct stat status {};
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

std::vector<ArchiveRow> readArchiveRows(SharedUtilities& utilities)
{
    std::vector<std::string> archives;
    utilities.findAllCompactedTrash(archives);
    std::vector<ArchiveRow> rows;
    rows.reserve(archives.size());
    for (const std::string& archive : archives) {
        rows.push_back(readArchiveRow(archive));
        rows.back().listingIndex = rows.size() - 1;
    }
    return rows;
}

} // namespace brellow
