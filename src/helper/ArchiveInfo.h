#pragma once
// The trash info the helper writes and clears: an archive's own info, made
// from its item's, and what an interrupted pass left in an info/ folder.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace brellow::trashinfo {

// True when info/NAME.trashinfo exists for files/NAME (whether or not the item does).
bool infoExists(const std::string& itemPath);

enum class ArchiveInfo {
    NotNeeded, // the item has no trash info: the archive gets none
    Written,
    NameTaken, // info for the archive's name exists already and was left alone
    Failed,
};

// Before moving a finished archive to archivePath (same files/ folder as
// itemPath): when the item has trash info, writes the archive's own, with the
// item's DeletionDate, its Path plus archiveExtension (".zip", ".7z") and,
// when given, the item's size as X-Brellow-OriginalSize (and the disk space it
// took as X-Brellow-OriginalDiskSize). Never replaces an
// existing info file. Not synced: the caller makes it durable together with
// the archive, before the item is removed.
ArchiveInfo writeArchiveInfo(const std::string& itemPath, const std::string& archivePath,
                             const std::string& archiveExtension,
                             std::optional<std::uint64_t> originalSize = std::nullopt,
                             std::optional<std::uint64_t> originalDiskSize = std::nullopt);

// Takes back an info file that writeArchiveInfo has just written for archivePath.
void removeArchiveInfo(const std::string& archivePath);

// Clears what an interrupted run left in the info/ folder beside trashFolder
// (a files/ folder): Brellow's own temporary files, and info files whose item
// is gone and that were last changed before notAfter (a program that trashes
// a file writes its info a moment before it moves the item in). Each removed
// info file's name is handed to removed.
void removeLeftovers(const std::string& trashFolder, std::time_t notAfter,
                     const std::function<void(const std::string& infoPath)>& removed);

} // namespace brellow::trashinfo
