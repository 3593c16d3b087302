#include "ArchiveInfo.h"

#include "AnythingAt.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "PackedArchives.h"
#include "TrashInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brellow::trashinfo {

namespace {

std::optional<std::time_t> modificationTimeAt(int folder, const std::string& name)
{
    struct stat status {};
    // Links are not followed, and anything but a regular file yields no time, which makes
    // removeLeftovers leave it alone.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mtime;
}

} // namespace

bool infoExists(const std::string& itemPath)
{
    std::optional<ItemLocation> item = locateItem(itemPath);
    if (!item)
        return false;
    // One look, asked for every name a pass tries: a missing info folder, or
    // something other than a folder in its place, holds no info either.
    return anythingAt(infoPathOf(*item));
}

ArchiveInfo writeArchiveInfo(const std::string& itemPath, const std::string& archivePath,
                             const std::string& archiveExtension, std::optional<std::uint64_t> originalSize,
                             std::optional<std::uint64_t> originalDiskSize)
{
    std::optional<ItemLocation> item = locateItem(itemPath);
    std::optional<ItemLocation> archive = locateItem(archivePath);
    if (!item || !archive || item->trashDirectory != archive->trashDirectory)
        return ArchiveInfo::NotNeeded;
    if (archiveExtension.find('\n') != std::string::npos)
        return ArchiveInfo::NotNeeded;
    UniqueFd infoFolder = openInfoFolder(*item);
    if (!infoFolder.valid())
        return ArchiveInfo::NotNeeded;

    const std::optional<ItemInfo> fields = readItemInfoAt(infoFolder.get(), item->name);
    // An info that is there but cannot be read must not be lost with its item.
    if (!fields)
        return infoExists(itemPath) ? ArchiveInfo::Failed : ArchiveInfo::NotNeeded;

    // The Path is a percent-escaped URI path, so the extension is appended as is.
    std::string content =
        "[Trash Info]\nPath=" + fields->path + archiveExtension + "\nDeletionDate=" + fields->deletionDate + "\n";
    // After Path and DeletionDate: other Trash tools skip keys they do not know.
    if (originalSize)
        content += std::string(kOriginalSizeKey) + "=" + std::to_string(*originalSize) + "\n";
    if (originalSize && originalDiskSize)
        content += std::string(kOriginalDiskSizeKey) + "=" + std::to_string(*originalDiskSize) + "\n";
    const auto tempName = writeTempFile(infoFolder.get(), content, false);
    if (!tempName)
        return ArchiveInfo::Failed;
    const std::string targetName = infoNameOf(archive->name);
    const auto moved = moveIntoPlaceWithoutReplacing(infoFolder.get(), *tempName, targetName);
    if (moved) {
        // Before the archive arrives: the restore watch records it as this helper's own.
        noteOwnArchive(archivePath);
        return ArchiveInfo::Written;
    }
    return moved.error().code() == EEXIST ? ArchiveInfo::NameTaken : ArchiveInfo::Failed;
}

void removeArchiveInfo(const std::string& archivePath)
{
    dropOwnArchive(archivePath);
    std::optional<ItemLocation> archive = locateItem(archivePath);
    if (!archive)
        return;
    UniqueFd infoFolder = openInfoFolder(*archive);
    if (infoFolder.valid())
        ::unlinkat(infoFolder.get(), infoNameOf(archive->name).c_str(), 0);
}

void removeLeftovers(const std::string& trashFolder, std::time_t notAfter,
                     const std::function<void(const std::string& infoPath)>& removed)
{
    std::optional<ItemLocation> location = locateItem(trashFolder + "/x");
    if (!location)
        return;
    UniqueFd infoFolder = openInfoFolder(*location);
    if (!infoFolder.valid())
        return;
    const std::string infoPath = infoFolderOf(trashFolder);
    for (const std::string& name : folderEntryNames(infoPath).value_or(std::vector<std::string> {})) {
        if (isTempName(name)) {
            ::unlinkat(infoFolder.get(), name.c_str(), 0);
            continue;
        }
        const auto itemName = itemNameOfInfo(name);
        if (!itemName || anythingAt(joinPath(trashFolder, *itemName)))
            continue;
        const auto changed = modificationTimeAt(infoFolder.get(), name);
        if (!changed || *changed > notAfter)
            continue;
        if (::unlinkat(infoFolder.get(), name.c_str(), 0) == 0)
            removed(joinPath(infoPath, name));
    }
}

} // namespace brellow::trashinfo
