#include "TrashItems.h"

#include "ArchiveUnpacking.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "Removal.h"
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
    // The suffix comes from the archive's present name, the rest from the stored Path: "notes.txt
    // 2.zip" with Path "/home/u/notes.txt.zip" gives "/home/u/notes.txt". A Path without that
    // suffix comes back unchanged.
    const std::string suffix = "." + pathExtension(lastPathComponent(archivePath));
    if (archiveOriginalPath.size() > suffix.size() && archiveOriginalPath.ends_with(suffix))
        return archiveOriginalPath.substr(0, archiveOriginalPath.size() - suffix.size());
    return archiveOriginalPath;
}

std::string packedItemName(const std::string& archiveName)
{
    const auto dot = archiveName.rfind('.');
    // A name with no dot, or only a leading one, has no extension to cut.
    if (dot == std::string::npos || dot == 0)
        return archiveName;
    std::string stem = archiveName.substr(0, dot);
    const auto blank = stem.rfind(' ');
    // For "notes.txt 2.zip" the stem is "notes.txt 2"; only digits follow its last blank, so
    // "notes.txt" remains.
    if (blank != std::string::npos && blank > 0 && blank + 1 < stem.size() &&
        stem.find_first_not_of("0123456789", blank + 1) == std::string::npos)
        stem.resize(blank);
    return stem;
}

TrashItem readTrashItem(const std::string& itemPath)
{
    return TrashFolder(parentPath(itemPath)).read(lastPathComponent(itemPath));
}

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
    const bool there = withSizes && mFiles && ::fstatat(mFiles.get(), item.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (there)
        item.changed = status.st_mtime;
    const auto info = mInfo ? trashinfo::readItemInfoAt(mInfo.get(), item.name) : std::nullopt;
    // An archive is Brellow's packed item when its info records the item's size.
    item.packed = info && info->originalSize && isArchiveName(item.name);
    if (info) {
        item.deleted = trashinfo::parseDeletionDate(info->deletionDate);
        std::string original = trashinfo::originalLocation(item.path, info->path);
        if (item.packed)
            original = packedItemPath(item.path, original);
        if (original.size() > 1 && original.front() == '/' && original.back() != '/') {
            item.originalPath = std::move(original);
            item.name = lastPathComponent(item.originalPath);
        }
    }
    if (item.packed) {
        if (item.originalPath.empty())
            item.name = packedItemName(std::string(name));
        item.size = info->originalSize;
        if (there && S_ISREG(status.st_mode))
            item.packedSize = static_cast<std::uint64_t>(status.st_size);
    } else if (there) {
        item.folder = S_ISDIR(status.st_mode);
        item.size = S_ISDIR(status.st_mode) ? measureTree(mFiles.get(), item.path).apparent
                    : S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size)
                                              : 0;
    }
    return item;
}

std::vector<TrashItem> listTrashItems(const std::vector<std::string>& trashFolders)
{
    std::vector<TrashItem> items;
    for (const std::string& path : trashFolders) {
        const TrashFolder folder(path);
        folder.forEachItemName([&](std::string_view name) { items.push_back(folder.read(name)); });
    }
    return items;
}

void forgetOrphanInfo(const std::string& trashFolder)
{
    const std::string infoFolder = parentPath(trashFolder) + "/info";
    for (const std::string& name : folderEntryNames(infoFolder).value_or(std::vector<std::string> {})) {
        // Every info name is passed on, since forgetRemovedItem itself keeps the info of an item
        // that still exists. A bare ".trashinfo" names no item and is skipped.
        if (name.size() > trashinfo::kInfoSuffix.size() && name.ends_with(trashinfo::kInfoSuffix))
            trashinfo::forgetRemovedItem(trashFolder + "/" + name.substr(0, name.size() - trashinfo::kInfoSuffix.size()));
    }
}

ArchiveOutcome restoreTrashItem(const std::string& itemPath)
{
    ArchiveOutcome outcome;
    const auto info = trashinfo::readItemInfo(itemPath);
    if (!info) {
        outcome.error = Error(QT_TRANSLATE_NOOP("brellow::Error",
                                                "it has no trash info, so where it came from is unknown"));
        return outcome;
    }
    auto place = restorePlace(itemPath, info->path);
    if (!place) {
        outcome.error = std::move(place).error();
        return outcome;
    }
    const std::string& original = *place;
    const std::string folder = parentPath(original);
    if (auto made = createDirectoriesAtPath(folder, 0755); !made) {
        outcome.error = std::move(made).error();
        return outcome;
    }
    auto placed = moveToFreeName(AT_FDCWD, itemPath, folder, lastPathComponent(original), "restored");
    if (!placed) {
        // EXDEV means the target lies on another file system, which a rename cannot cross; other
        // errors are passed on as they are.
        outcome.error = placed.error().code() == EXDEV
                            ? Error(QT_TRANSLATE_NOOP("brellow::Error", "it lies on another file system than %1"),
                                    folder)
                            : std::move(placed).error();
        return outcome;
    }
    // This has to follow the move: while the item still lies at itemPath, its info would be kept.
    trashinfo::forgetRemovedItem(itemPath);
    outcome.ok = true;
    outcome.placed.push_back(*placed);
    return outcome;
}

ArchiveOutcome removeTrashItem(const Removal& removal, RemovalKind kind, const std::string& itemPath)
{
    const std::optional<ExitStatus> status = kind == RemovalKind::AsSettings ? removal.removePath(itemPath)
                                             : kind == RemovalKind::Secure   ? removal.secureRemovePath(itemPath)
                                                                             : removal.insecureRemovePath(itemPath);
    if (trashinfo::nothingAt(itemPath))
        return {true, {}, {}};
    if (auto why = status ? std::nullopt : Removal::keptBecause(itemPath))
        return {false, {}, std::move(why)};
    if (!status)
        return {false, {}, Error(QT_TRANSLATE_NOOP("brellow::Error", "the removal tool could not be started"))};
    return {false, {}, Error(QT_TRANSLATE_NOOP("brellow::Error", "the removal tool ended with %2"), {}, 0, {status->argument()})};
}

ArchiveOutcome restoreItem(const Removal& removal, const std::optional<std::string>& sevenZip,
                           const std::string& itemPath)
{
    if (!isArchiveName(lastPathComponent(itemPath)))
        return restoreTrashItem(itemPath);
    if (!sevenZip)
        return {false, {}, Error(QT_TRANSLATE_NOOP("brellow::Error", "Install p7zip-full to restore or extract archives"))};
    return restoreArchive(removal, *sevenZip, itemPath);
}

} // namespace brellow
