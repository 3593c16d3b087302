#pragma once
// The archives of the Trash folders as `brellow extract` and `restore` know
// them, and how a name a user gives finds an item or archive.

#include "ClockTime.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brellow::cli {

struct ArchiveEntry {
    std::string path;                        // absolute, as bytes
    std::uintmax_t size = 0;                 // bytes; a folder counts what it holds
    std::optional<std::string> deletionDate; // from the trash info, as stored
    std::optional<std::string> originalPath; // from the trash info, unescaped bytes
    // Where the item was: originalPath without the archive's suffix for an
    // archive Brellow marked with the item's size, else originalPath.
    std::optional<std::string> itemPath;
    std::optional<std::uint64_t> originalSize; // X-Brellow-OriginalSize
    // The name the item goes by (see trashItemName): what a user looks for.
    std::string itemName;
    // When the helper counts it as trashed (DeletionDate, else its own
    // modification time); nothing when it cannot be read.
    std::optional<Clock::time_point> agesFrom;
    // Its trash info is there but cannot be read (shown as "?", not "-").
    bool infoUnreadable = false;
};

// The order of the Trash's items by deletion date: oldest first, items
// without a date after every dated one.
bool deletedBefore(const std::optional<std::time_t>& a, const std::optional<std::time_t>& b);

// Describes each archive path (as findAllCompactedTrash gives them), ordered
// by deletion date, oldest first; archives without a readable date last.
std::vector<ArchiveEntry> describeArchives(const std::vector<std::string>& archivePaths);

struct NotFound {};
struct Ambiguous {
    std::vector<std::string> candidates;
};
// The archive among archivePaths that a user means by `given`: its path (as
// given, or made absolute from the current folder), its name, or either of
// them as `brellow list` shows them escaped. More than one match is ambiguous.
std::variant<std::string, NotFound, Ambiguous> resolveArchive(const std::string& given,
                                                              const std::vector<std::string>& archivePaths);

// Whether `given` names the Trash entry at path whose item goes by itemName:
// as resolveArchive matches paths and entry names, and also by the item's own
// name (or its escaped form).
bool namesItem(const std::string& given, const std::string& itemName, const std::string& path);

// The entries a user means by `given`, in the order of entries: as
// resolveArchive matches paths and archive names, and also by the item's own
// name (or its escaped form).
std::vector<ArchiveEntry> matchEntries(const std::string& given, const std::vector<ArchiveEntry>& entries);

} // namespace brellow::cli
