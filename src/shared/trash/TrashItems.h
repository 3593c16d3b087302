#pragma once
// Every item of the user's Trash folders as a user knows it: by its own name,
// where it came from, when it was deleted and what it weighs, whether Brellow
// has packed it into an archive or not. The settings window's Trash page and
// the command line read the Trash through this; plain file system work, to be
// done off a window's main thread.

#include "FolderListing.h"
#include "UniqueFd.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

class Removal;

// A pass packs an item into a work folder of this name beside it
// (".brellow-partial-XXXXXX") before its archive takes its place: no item of
// the Trash.
inline constexpr std::string_view kPackingWorkPrefix = ".brellow-partial-";

struct TrashItem {
    std::string path;                        // files/NAME, absolute
    std::string name;                        // the item's own name (a packed item's without the archive's suffix)
    std::string originalPath;                // where it was trashed from, absolute; empty when unknown
    std::optional<std::time_t> deleted;      // the trash info's DeletionDate
    std::optional<std::time_t> changed;      // files/NAME's own modification time
    std::optional<std::uint64_t> size;       // the item's bytes (a packed item's before packing)
    std::optional<std::uint64_t> packedSize; // a packed item's archive size; nothing for an unpacked item
    // A packed item's disk space before packing (allocated blocks, from its
    // trash info) and its archive's; nothing where unknown.
    std::optional<std::uint64_t> originalDiskSize;
    std::optional<std::uint64_t> packedDiskSize;
    bool packed = false;         // an archive Brellow made of the item
    bool folder = false;         // an unpacked item that is a folder
    bool infoUnreadable = false; // its trash info is there but cannot be read: a pass leaves it

    // The folder it was trashed from; empty when unknown.
    std::string originalFolder() const;
    // When the item started to age: its deletion date, else its own
    // modification time, as the helper's expiry counts it.
    std::optional<std::time_t> agesFrom() const { return deleted ? deleted : changed; }
};

// The original path of the item a marked archive holds: the archive's own
// Path (unescaped, absolute) without the archive's suffix.
std::string packedItemPath(const std::string& archivePath, const std::string& archiveOriginalPath);

// The item's own name for a packed item without readable trash info: the
// archive's name without ".EXT" and the number packing added (" N").
std::string packedItemName(const std::string& archiveName);

// One entry of a files/ folder, read with its trash info.
TrashItem readTrashItem(const std::string& itemPath);

// One files/ folder opened for reading its items: files/ and the info/ beside
// it are each opened once, and every item is read relative to them (fstatat,
// openat), so that a Trash of any size costs no path lookup per item.
class TrashFolder {
public:
    explicit TrashFolder(std::string filesFolder);

    const std::string& path() const { return mPath; }
    // False when files/ cannot be opened (its Trash has gone, say).
    bool readable() const { return mFiles.valid(); }
    // How read turns a DeletionDate into its moment: trashinfo's
    // parseDeletionDate unless a caller that reads many items gives a faster
    // one (it must give the same moments, and may be called from several
    // threads at once).
    using DateParser = std::function<std::optional<std::time_t>(std::string_view)>;
    void parseDatesWith(DateParser parse) { mParseDate = std::move(parse); }
    // Hands each item's name in files/ to take, in listing order, Brellow's
    // own work files (an archive being written) left out; false when files/
    // cannot be read.
    template <typename Take>
    bool forEachItemName(Take&& take) const;
    // The item files/NAME; withSizes false reads only its trash info and
    // name (no size, no modification time), which is what ordering and
    // choosing items need.
    TrashItem read(std::string_view name, bool withSizes = true) const;

private:
    static bool isWorkFile(std::string_view name);

    std::string mPath;
    UniqueFd mFiles;
    UniqueFd mInfo;
    DateParser mParseDate;
};

template <typename Take>
bool TrashFolder::forEachItemName(Take&& take) const
{
    if (!mFiles)
        return false;
    return forEachFolderName(mFiles.get(), [&](std::string_view name) {
        if (!isWorkFile(name))
            take(name);
    });
}

// Every item of the given files/ folders, folder by folder in listing order,
// each read as TrashFolder::read reads it. Brellow's own work files (an
// archive being written) are left out.
std::vector<TrashItem> listTrashItems(const std::vector<std::string>& trashFolders, bool withSizes = true);

// Removes the trash info of the given files/ folder's trash directory that
// describes no item any more (its item removed by another program).
void forgetOrphanInfo(const std::string& trashFolder);

} // namespace brellow
