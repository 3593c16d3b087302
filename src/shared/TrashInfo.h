#pragma once
// Keeps the trash info (info/NAME.trashinfo beside files/NAME) consistent with
// what Brellow adds to or removes from a Trash folder, so that file managers
// keep showing, restoring and ageing the entries.

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace brellow::trashinfo {

// info/NAME.trashinfo for files/NAME, when itemPath lies directly in a files/
// folder of a trash directory that has an info/ folder.
std::optional<std::string> infoPathForItem(const std::string& itemPath);

// After a removal: deletes the item's info file once nothing is left at the
// item's path. Does nothing for paths outside a trash directory.
void forgetRemovedItem(const std::string& itemPath);

// True when info/NAME.trashinfo exists for files/NAME (whether or not the item does).
bool infoExists(const std::string& itemPath);

enum class ArchiveInfo {
    NotNeeded,  // the item has no (readable) trash info: the archive gets none
    Written,
    NameTaken,  // info for the archive's name exists already and was left alone
    Failed,
};

// Before moving a finished archive to archivePath (same files/ folder as
// itemPath): when the item has trash info, writes the archive's own, with the
// item's DeletionDate and its Path plus archiveExtension (".zip", ".7z").
// Never replaces an existing info file.
ArchiveInfo writeArchiveInfo(const std::string& itemPath, const std::string& archivePath,
                             const std::string& archiveExtension);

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
