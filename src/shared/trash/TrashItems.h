#pragma once
// Every item of the user's Trash folders as a user knows it: by its own name,
// where it came from, when it was deleted and what it weighs, whether Brellow
// has packed it into an archive or not. The settings window's Trash page and
// the command line read the Trash through this; plain file system work, to be
// done off a window's main thread.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

struct TrashItem {
    std::string path;                        // files/NAME, absolute
    std::string name;                        // the item's own name (a packed item's without the archive's suffix)
    std::string originalPath;                // where it was trashed from, absolute; empty when unknown
    std::optional<std::time_t> deleted;      // the trash info's DeletionDate
    std::optional<std::time_t> changed;      // files/NAME's own modification time
    std::optional<std::uint64_t> size;       // the item's bytes (a packed item's before packing)
    std::optional<std::uint64_t> packedSize; // a packed item's archive size; nothing for an unpacked item
    bool packed = false;                     // an archive Brellow made of the item
    bool folder = false;                     // an unpacked item that is a folder
    bool infoUnreadable = false;             // its trash info is there but cannot be read: a pass leaves it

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

// Every item of the given files/ folders, folder by folder in listing order.
// Brellow's own work files (an archive being written) are left out.
std::vector<TrashItem> listTrashItems(const std::vector<std::string>& trashFolders);

// Removes the trash info of the given files/ folder's trash directory that
// describes no item any more (its item removed by another program).
void forgetOrphanInfo(const std::string& trashFolder);

} // namespace brellow
