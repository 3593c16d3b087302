/*
 * Builds TrashItem records by joining an entry's name in files/ with its trash info and its stat
 * data. TrashFolder::read does that work; readTrashItem and listTrashItems both go through it. For
 * a packed item the original path, name and size describe what was packed, while separate fields
 * hold the archive's own sizes. forgetOrphanInfo goes the other way, from the entries of info/ to
 * files/.
 */
#include "TrashItems.h"

#include "AnythingAt.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TreeSize.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace brellow {

std::string TrashItem::originalFolder() const
{
    if (originalPath.empty())
        return {};
    return parentPath(originalPath);
}

std::string packedItemPath(const std::string& archivePath, const std::string& archiveOriginalPath)
{
    // With the archive "/t/files/a.txt.zip" the suffix is ".zip", so "/home/u/a.txt.zip" becomes
    // "/home/u/a.txt". A Path without that suffix comes back unchanged.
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
    return TrashFolder(parentPath(itemPath)).read(lastPathComponent(itemPath));
}

// mPath is declared before mFiles and so is set first; the open must read the member, as the
// parameter has been moved from. A failed open leaves an invalid descriptor, which read copes
// with.
TrashFolder::TrashFolder(std::string filesFolder)
    : mPath(std::move(filesFolder))
    , mFiles(::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    // info/ as trash info is read everywhere: never through a link.
    if (const auto location = trashinfo::locateItem(mPath + "/x"))
        mInfo = trashinfo::openInfoFolder(*location);
}

bool TrashFolder::isWorkFile(std::string_view name)
{
    return name.starts_with(kPackingWorkPrefix);
}

TrashItem TrashFolder::read(std::string_view name, bool withSizes) const
{
    TrashItem item;
    item.path = mPath + "/";
    item.path += name;
    item.name = name;
    struct stat status {};
    // item.name must still be the name in files/ here and for the info lookup, since it may be
    // replaced further down. Without sizes no stat is made, so the fields taken from it stay
    // unset.
    const bool there =
        withSizes && mFiles && ::fstatat(mFiles.get(), item.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (there)
        item.changed = status.st_mtime;
    const auto info = mInfo ? trashinfo::readItemInfoAt(mInfo.get(), item.name) : std::nullopt;
    // Tells an item that has no info from one whose info exists but could not be read.
    if (!info) {
        const auto infoPath = trashinfo::infoPathForItem(item.path);
        item.infoUnreadable = infoPath && anythingAt(*infoPath);
    }
    // An archive is Brellow's packed item when its info records the item's size.
    item.packed = info && info->originalSize && isArchiveName(item.name);
    if (info) {
        item.deleted = mParseDate ? mParseDate(info->deletionDate) : trashinfo::parseDeletionDate(info->deletionDate);
        std::string original = trashinfo::originalLocation(item.path, info->path);
        if (item.packed)
            original = packedItemPath(item.path, original);
        // Only an absolute path with a last component can name the item. An empty result, as for a
        // Path climbing out of its volume, leaves the name as it is in files/.
        if (original.size() > 1 && original.front() == '/' && original.back() != '/') {
            item.originalPath = std::move(original);
            item.name = lastPathComponent(item.originalPath);
        }
    }
    if (item.packed) {
        if (item.originalPath.empty())
            item.name = packedItemName(std::string(name));
        item.size = info->originalSize;
        item.originalDiskSize = info->originalDiskSize;
        if (there && S_ISREG(status.st_mode)) {
            item.packedSize = static_cast<std::uint64_t>(status.st_size);
            // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks
            // are 4096 bytes.
            item.packedDiskSize = static_cast<std::uint64_t>(status.st_blocks) * 512;
        }
    } else if (there) {
        item.folder = S_ISDIR(status.st_mode);
        // Links are not followed by the stat above, so a link counts as 0 bytes, like other
        // special files.
        item.size = S_ISDIR(status.st_mode)   ? measureTree(mFiles.get(), item.path).apparent
                    : S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size)
                                              : 0;
    }
    return item;
}

std::vector<TrashItem> listTrashItems(const std::vector<std::string>& trashFolders, bool withSizes)
{
    std::vector<TrashItem> items;
    for (const std::string& path : trashFolders) {
        const TrashFolder folder(path);
        folder.forEachItemName([&](std::string_view name) { items.push_back(folder.read(name, withSizes)); });
    }
    return items;
}

void forgetOrphanInfo(const std::string& trashFolder)
{
    const std::string infoFolder = trashinfo::infoFolderOf(trashFolder);
    // The names are gathered before the loop deletes anything. Every one is passed on, because
    // forgetRemovedItem itself keeps the info of an item that still exists.
    for (const std::string& name : folderEntryNames(infoFolder).value_or(std::vector<std::string> {})) {
        if (const auto item = trashinfo::itemNameOfInfo(name))
            trashinfo::forgetRemovedItem(joinPath(trashFolder, *item));
    }
}

} // namespace brellow
