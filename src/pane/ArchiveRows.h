#pragma once
// What the archive browser shows of each archive, read from the Trash folders
// and the archives' trash info. Plain file system work, done off the main
// thread: a Trash folder on a hung mount must not freeze the window.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

struct ArchiveRow {
    std::string path;                        // the archive, absolute
    std::size_t listingIndex = 0;            // its place in the archive list
    std::string itemFolder;                  // where the item was trashed from; empty when unknown
    std::optional<std::time_t> deleted;      // the trash info's DeletionDate
    std::optional<std::time_t> changed;      // the archive's own modification time
    std::optional<std::uint64_t> packedSize; // the archive's size (a regular file's)
    std::optional<std::uint64_t> originalSize;

    // When the archive started to age: its item's deletion date, else its
    // own modification time, as the helper's expiry counts it.
    std::optional<std::time_t> agesFrom() const { return deleted ? deleted : changed; }
};

// The folder an archive's item was trashed from: the original location its
// trash info Path names, without the last component. Empty when the info
// does not say.
std::string itemFolderOf(const std::string& archivePath, const std::string& escapedInfoPath);

// Every archive of the user's Trash folders, in the archive list's order.
std::vector<ArchiveRow> readArchiveRows();

// One archive's row (its listingIndex left 0).
ArchiveRow readArchiveRow(const std::string& archivePath);

} // namespace brellow
