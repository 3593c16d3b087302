#include "TrashItems.h"

#include "FolderListing.h"
#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TreeSize.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace brellow {

namespace {

// The helper writes an archive under this name before it takes its place.
constexpr std::string_view kPackingWorkPrefix = ".brellow-partial-";

} // namespace

std::string TrashItem::originalFolder() const
{
    if (originalPath.empty())
        return {};
    return parentPath(originalPath);
}

std::string packedItemPath(const std::string& archivePath, const std::string& archiveOriginalPath)
{
    const std::string suffix = "." + pathExtension(lastPathComponent(archivePath));
    if (archiveOriginalPath.size() > suffix.size() && archiveOriginalPath.ends_with(suffix))
        return archiveOriginalPath.substr(0, archiveOriginalPath.size() - suffix.size());
    return archiveOriginalPath;
}

std::string packedItemName(const std::string& archiveName)
{
    const auto dot = archiveName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return archiveName;
    std::string stem = archiveName.substr(0, dot);
    const auto blank = stem.rfind(' ');
    if (blank != std::string::npos && blank > 0 && blank + 1 < stem.size() &&
        stem.find_first_not_of("0123456789", blank + 1) == std::string::npos)
        stem.resize(blank);
    return stem;
}

TrashItem readTrashItem(const std::string& itemPath)
{
    TrashItem item;
    item.path = itemPath;
    const std::string fileName = lastPathComponent(itemPath);
    item.name = fileName;
    struct stat status {};
    const bool there = ::lstat(itemPath.c_str(), &status) == 0;
    if (there)
        item.changed = status.st_mtime;
    const auto info = trashinfo::readItemInfo(itemPath);
    // An archive is Brellow's packed item when its info records the item's size.
    item.packed = info && info->originalSize && isArchiveName(fileName);
    if (info) {
        item.deleted = trashinfo::parseDeletionDate(info->deletionDate);
        std::string original = trashinfo::originalLocation(itemPath, info->path);
        if (item.packed)
            original = packedItemPath(itemPath, original);
        if (original.size() > 1 && original.front() == '/' && original.back() != '/') {
            item.originalPath = std::move(original);
            item.name = lastPathComponent(item.originalPath);
        }
    }
    if (item.packed) {
        if (item.originalPath.empty())
            item.name = packedItemName(fileName);
        item.size = info->originalSize;
        if (there && S_ISREG(status.st_mode))
            item.packedSize = static_cast<std::uint64_t>(status.st_size);
    } else if (there) {
        item.folder = S_ISDIR(status.st_mode);
        item.size = measureTree(itemPath).apparent;
    }
    return item;
}

std::vector<TrashItem> listTrashItems(const std::vector<std::string>& trashFolders)
{
    std::vector<TrashItem> items;
    for (const std::string& folder : trashFolders) {
        for (const std::string& name : folderEntryNames(folder).value_or(std::vector<std::string> {})) {
            if (name.starts_with(kPackingWorkPrefix))
                continue;
            items.push_back(readTrashItem(joinPath(folder, name)));
        }
    }
    return items;
}

void forgetOrphanInfo(const std::string& trashFolder)
{
    const std::string infoFolder = trashinfo::infoFolderOf(trashFolder);
    for (const std::string& name : folderEntryNames(infoFolder).value_or(std::vector<std::string> {})) {
        if (const auto item = trashinfo::itemNameOfInfo(name))
            trashinfo::forgetRemovedItem(joinPath(trashFolder, *item));
    }
}

} // namespace brellow
