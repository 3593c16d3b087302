#pragma once
// The one way Brellow unpacks an archive of a Trash folder: into a fresh
// hidden work folder on the destination's file system, after checks that the
// archive is a regular file, is not encrypted, holds no anti-items and fits
// in the room left there. The caller then moves entries out of the work
// folder with moveOut(), which never replaces anything; whatever is left in
// the work folder is removed with it when the object goes away.

#include "ArchiverListing.h"
#include "Error.h"
#include "MyExtensions.h"
#include "UniqueFd.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brellow {

// An archive opened as a regular file (never through a link, never a FIFO)
// and listed by the archiver, not yet unpacked.
struct InspectedArchive {
    UniqueFd fd;
    ArchiveListing listing;
};

// Opens and lists archivePath; or why it cannot be.
Result<InspectedArchive> inspectArchive(const std::string& sevenZip, const std::string& archivePath);

// A hidden work folder ".brellow-unpack-XXXXXX" (mode 0700) in a destination
// folder: Brellow's marker file, locked while the folder is in use, and the
// folder "items" where things are put before they move into place. It is
// removed with what it holds when the object goes away. Made after the
// leftovers of killed or disturbed work in the same folder are cleaned.
class WorkFolder {
public:
    // The work folder, or why it could not be made.
    static Result<WorkFolder> create(const std::string& parentFolder);

    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&&) = delete;
    WorkFolder(const WorkFolder&) = delete;
    ~WorkFolder();

    const std::string& path() const { return mPath; }
    // Where things are put: path()/items.
    std::string items() const { return joinPath(mPath, kItemsName); }

    static constexpr const char* kPrefix = ".brellow-unpack-";
    static constexpr const char* kMarkerName = "brellow-work-folder";
    static constexpr const char* kItemsName = "items";
    // Younger leftovers may be a work folder being made right now.
    static constexpr int kLeftoverAgeSeconds = 60;

private:
    WorkFolder(std::string path, UniqueFd marker) : mPath(std::move(path)), mMarker(std::move(marker)) {}

    std::string mPath; // empty once moved from
    UniqueFd mMarker;  // holds the lock
};

// Removes, in folder, every work folder that Brellow left behind: named so,
// a real folder owned by this user, older than a minute, holding Brellow's
// marker that no running unpack holds locked. One log line for each. (A
// restore killed midway, or a destination renamed meanwhile, leaves one.)
void removeLeftoverWorkFolders(const std::string& folder);

class UnpackedArchive {
public:
    // Unpacks the archive into a work folder made in parentFolder (which
    // must exist), unless it is encrypted, holds anti-items, or does not fit
    // there (space or inodes). Gives the unpacked archive, or why not;
    // nothing is left behind then.
    static Result<UnpackedArchive> unpack(const std::string& sevenZip, InspectedArchive archive,
                                          const std::string& parentFolder);

    UnpackedArchive(UnpackedArchive&& other) noexcept = default;
    UnpackedArchive& operator=(UnpackedArchive&&) = delete;
    UnpackedArchive(const UnpackedArchive&) = delete;

    // The top-level entries that were unpacked, in listing order.
    const std::vector<std::string>& entries() const { return mEntries; }
    // The path of an unpacked entry inside the work folder.
    std::string entryPath(const std::string& entry) const { return joinPath(mWork.items(), entry); }
    // The work folder itself.
    const std::string& workPath() const { return mWork.path(); }

    // Moves entry into folder under targetName, or when that is taken under
    // the first free "STEM (TAG).EXT", "STEM (TAG 2).EXT", ... Gives the new
    // path, or why not.
    Result<std::string> moveOut(const std::string& entry, const std::string& folder, const std::string& targetName,
                                const std::string& tag);

private:
    UnpackedArchive(UniqueFd archive, WorkFolder work) : mArchive(std::move(archive)), mWork(std::move(work)) {}

    UniqueFd mArchive;
    WorkFolder mWork;
    std::vector<std::string> mEntries;
};

// The name "STEM (TAG).EXT" (attempt 1) or "STEM (TAG N).EXT" (attempt N)
// for a taken name; a folder's name or one without an extension gets the
// suffix at its end.
std::string freeNameCandidate(const std::string& name, const std::string& tag, int attempt, bool folder);

// Moves fromName (in the open folder fromFolder) into folder as targetName,
// or under the first free name freeNameCandidate() gives; never replaces
// anything. The new path, or why not.
Result<std::string> moveToFreeName(int fromFolder, const std::string& fromName, const std::string& folder,
                                   const std::string& targetName, const std::string& tag);

// Gives each link entry of the archive unpacked into work the target the
// archive stores where the archiver changed it: it puts absolute targets
// below its output folder (normalised, "/" left out altogether). Links are
// made in place, never followed; entries named with ".." are left alone.
Result<void> restoreAbsoluteLinks(const std::string& sevenZip, int archiveFd, const ArchiveListing& listing,
                                  const std::string& work);

// Makes what was moved into folder durable (one syncfs of its file system),
// before the archive it came from may go.
Result<void> syncPlaced(const std::string& folder);

// Removes a folder tree Brellow made (its own work folder), links not
// followed; folders unpacked read-only are made writable first.
void removeWorkTree(const std::string& folder);

} // namespace brellow
