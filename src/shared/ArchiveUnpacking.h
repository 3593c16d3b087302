#pragma once
// The one way Brellow unpacks an archive of a Trash folder: into a fresh
// hidden work folder on the destination's file system, after checks that the
// archive is a regular file, is not encrypted, holds no anti-items and fits
// in the room left there. The caller then moves entries out of the work
// folder with moveOut(), which never replaces anything; whatever is left in
// the work folder is removed with it when the object goes away.

#include "ArchiverListing.h"
#include "UniqueFd.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brellow {

// An archive opened as a regular file (never through a link, never a FIFO)
// and listed by the archiver, not yet unpacked.
struct InspectedArchive {
    UniqueFd fd;
    ArchiveListing listing;
};

// Opens and lists archivePath; or why it cannot be, in words.
std::variant<InspectedArchive, std::string> inspectArchive(const std::string& sevenZip,
                                                           const std::string& archivePath);

class UnpackedArchive {
public:
    // Unpacks the archive into a work folder made in parentFolder (which
    // must exist), unless it is encrypted, holds anti-items, or does not fit
    // there (space or inodes). Gives the unpacked archive, or why not in words
    // (paths escaped); nothing is left behind then.
    static std::variant<UnpackedArchive, std::string> unpack(const std::string& sevenZip, InspectedArchive archive,
                                                             const std::string& parentFolder);

    UnpackedArchive(UnpackedArchive&& other) noexcept;
    UnpackedArchive& operator=(UnpackedArchive&&) = delete;
    UnpackedArchive(const UnpackedArchive&) = delete;
    ~UnpackedArchive();

    // The top-level entries that were unpacked, in listing order.
    const std::vector<std::string>& entries() const { return mEntries; }
    // The path of an unpacked entry inside the work folder.
    std::string entryPath(const std::string& entry) const { return mWorkFolder + "/" + entry; }

    // Moves entry into folder under targetName, or when that is taken under
    // the first free "STEM (TAG).EXT", "STEM (TAG 2).EXT", ... Gives the new
    // path, or nothing with errno set.
    std::optional<std::string> moveOut(const std::string& entry, const std::string& folder,
                                       const std::string& targetName, const std::string& tag);

private:
    UnpackedArchive(UniqueFd archive, std::string workFolder, std::vector<std::string> entries)
        : mArchive(std::move(archive)), mWorkFolder(std::move(workFolder)), mEntries(std::move(entries))
    {
    }

    UniqueFd mArchive;
    std::string mWorkFolder;   // empty once moved from
    std::vector<std::string> mEntries;
};

// The name "STEM (TAG).EXT" (attempt 1) or "STEM (TAG N).EXT" (attempt N)
// for a taken name; a folder's name or one without an extension gets the
// suffix at its end.
std::string freeNameCandidate(const std::string& name, const std::string& tag, int attempt, bool folder);

// Moves fromName (in the open folder fromFolder) into folder as targetName,
// or under the first free name freeNameCandidate() gives; never replaces
// anything. The new path, or nothing with errno set.
std::optional<std::string> moveToFreeName(int fromFolder, const std::string& fromName, const std::string& folder,
                                          const std::string& targetName, const std::string& tag);

// Removes a folder tree Brellow made (its own work folder), links not
// followed; folders unpacked read-only are made writable first.
void removeWorkTree(const std::string& folder);

} // namespace brellow
