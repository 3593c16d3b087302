#pragma once
// Keeps the trash info (info/NAME.trashinfo beside files/NAME) consistent with
// what Brellow adds to or removes from a Trash folder, so that file managers
// keep showing, restoring and ageing the entries.

#include "UniqueFd.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace brellow::trashinfo {

inline constexpr std::string_view kInfoSuffix = ".trashinfo";

// Where an item lying directly in a files/ folder is: the trash directory
// holding files/ and info/, and the item's name in files/.
struct ItemLocation {
    std::string trashDirectory;
    std::string name;
};
std::optional<ItemLocation> locateItem(const std::string& itemPath);

// The info/ folder of the item's trash directory, never a link to somewhere
// else; invalid when it cannot be opened.
UniqueFd openInfoFolder(const ItemLocation& location);

// The info/ folder beside a files/ folder.
std::string infoFolderOf(const std::string& trashFolder);
// NAME.trashinfo: the name in info/ of the trash info of files/NAME.
std::string infoNameOf(const std::string& itemName);
// NAME for an entry NAME.trashinfo of info/; nothing for any other name.
std::optional<std::string> itemNameOfInfo(std::string_view infoName);

// info/NAME.trashinfo of a located files/NAME, whether or not either exists.
std::string infoPathOf(const ItemLocation& location);

// info/NAME.trashinfo for files/NAME, when itemPath lies directly in a files/
// folder of a trash directory that has an info/ folder.
std::optional<std::string> infoPathForItem(const std::string& itemPath);

// What an item's trash info says: where it was (the Path as stored, a
// percent-escaped path, absolute or relative to the volume's top folder) and
// when it was trashed (DeletionDate, as stored).
struct ItemInfo {
    std::string path;
    std::string deletionDate;
    // X-Brellow-OriginalSize: written by Brellow into each archive's info (the
    // packed item's apparent size in bytes); nothing in any other info.
    std::optional<std::uint64_t> originalSize;
    // X-Brellow-OriginalDiskSize: the disk space the packed item took (its
    // allocated blocks, in bytes); nothing in an info written before Brellow
    // recorded it.
    std::optional<std::uint64_t> originalDiskSize;
};

// The trash info of files/NAME, or nothing when it has none or it cannot be read.
std::optional<ItemInfo> readItemInfo(const std::string& itemPath);
// The same through an open info folder and the item's name.
std::optional<ItemInfo> readItemInfoAt(int infoFolder, const std::string& itemName);

// A Path value with its %XX escapes turned back into bytes. A "%" that does
// not begin an escape is kept as it is.
std::string unescapedPath(const std::string& escapedPath);

// The absolute original path an item's stored Path names: its %XX escapes
// undone, and a relative Path (a volume Trash's) taken below the volume's top
// folder (the parent of .Trash-$uid, or of .Trash for .Trash/$uid). Empty
// when a relative Path climbs above that folder (see climbsAboveVolume).
std::string originalLocation(const std::string& itemPath, const std::string& storedPath);

// Whether a stored Path is relative and, its escapes undone, climbs above the
// folder it is relative to ("../x", "a/../../x", "%2E%2E/x"). A volume's
// Trash names only places below the volume's top folder: such a Path names
// no place at all.
bool climbsAboveVolume(const std::string& storedPath);

// After a removal: deletes the item's info file once nothing is left at the
// item's path. Does nothing for paths outside a trash directory.
void forgetRemovedItem(const std::string& itemPath);

// A DeletionDate value as seconds since the epoch: "YYYY-MM-DDThh:mm:ss" in
// local time (as Brellow writes it), or followed by a zone ("Z", "+01:00",
// "-0500", "+01") as other trash tools may write it, naming that moment; a
// fraction of a second (".123") before the zone is dropped. Nothing when the
// text is of another shape or names no real time.
std::optional<std::time_t> parseDeletionDate(std::string_view text);

// When the item lying in a files/ folder was trashed: the DeletionDate of its
// trash info, or nothing when it has no info or the info is damaged.
std::optional<std::time_t> deletionDateOfItem(const std::string& itemPath);

// The key of an archive's trash info that records its item's size before
// packing (bytes of the item's files, as a listing shows them).
inline constexpr std::string_view kOriginalSizeKey = "X-Brellow-OriginalSize";
// The key beside it that records the disk space the item took (allocated blocks).
inline constexpr std::string_view kOriginalDiskSizeKey = "X-Brellow-OriginalDiskSize";

// The X-Brellow-OriginalSize of files/NAME's trash info; nothing when it has
// no info, the key is missing, or its value is not a whole number.
std::optional<std::uint64_t> originalSizeOfItem(const std::string& itemPath);

} // namespace brellow::trashinfo
