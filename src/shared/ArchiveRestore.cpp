#include "ArchiveRestore.h"

#include "ArchiveName.h"
#include "ArchiveUnpacking.h"
#include "Log.h"
#include "MyExtensions.h"
#include "RegularFile.h"
#include "RenameNoReplace.h"
#include "Removal.h"
#include "TrashInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

namespace {

bool exists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The folders made for a restore's destination; removed again (when still
// empty) unless the restore succeeded.
class CreatedFolders {
public:
    CreatedFolders() = default;
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;
    ~CreatedFolders()
    {
        for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it)
            ::rmdir(it->c_str());
    }
    // Makes every missing folder of path, each with the mode the umask
    // leaves, as a file manager does. Nothing, or why not.
    std::optional<std::string> create(const std::string& path)
    {
        for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
            const std::string prefix = path.substr(0, end);
            if (::mkdir(prefix.c_str(), 0777) == 0)
                mFolders.push_back(prefix);
            else if (errno != EEXIST)
                return "cannot create " + escapedString(prefix) + ": " + std::strerror(errno);
            if (end == std::string::npos)
                return std::nullopt;
        }
    }
    void keep() { mFolders.clear(); }

private:
    std::vector<std::string> mFolders;
};

ArchiveOutcome failure(std::string reason)
{
    ArchiveOutcome outcome;
    outcome.reason = std::move(reason);
    return outcome;
}

void logRestoreFailure(const std::string& archivePath, const std::string& reason)
{
    logLine("Could not restore " + escapedString(archivePath) + ": " + reason + "; the archive is kept");
}

// Everything arrived: outcome is ok once the removal of the archive (with
// its trash info) ended well and nothing is left at its path.
ArchiveOutcome consumed(ArchiveOutcome outcome, const std::optional<ExitStatus>& removal,
                        const std::string& archivePath)
{
    if (!removal || !removal->succeeded() || exists(archivePath)) {
        const auto why = removal ? std::nullopt : Removal::keptBecause(archivePath);
        outcome.reason = "the archive could not be removed afterwards" + (why ? ": " + *why : std::string());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

// The item is in place at placed: once it is on disk, the archive goes,
// plainly (the item holds the same data), with its trash info.
ArchiveOutcome placedThenConsumed(const Removal& removal, const std::string& archivePath,
                                  const std::string& placed)
{
    ArchiveOutcome outcome;
    outcome.placed.push_back(placed);
    if (auto reason = syncPlaced(parentPath(placed))) {
        outcome.reason = std::move(*reason);
        return outcome;
    }
    return consumed(std::move(outcome), removal.insecureRemovePath(archivePath), archivePath);
}

// Copies the open file into a fresh file in folder named name.
bool copyInto(int source, const std::string& folder, const std::string& name)
{
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return false;
    UniqueFd copy(::openat(folderFd.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy.valid())
        return false;
    struct stat status {};
    const bool copied = ::fstat(source, &status) == 0 && copyFileData(source, copy.get()) &&
                        ::fchmod(copy.get(), status.st_mode & 07777) == 0 && ::fsync(copy.get()) == 0;
    return copy.close() && copied;
}

// An archive that is not Brellow's (the user's own trashed zip) goes back
// as the file it is, to its Path unchanged, as other Trash tools do.
ArchiveOutcome restoreAsFile(const Removal& removal, const std::string& archivePath, int archiveFd,
                             const std::string& target)
{
    CreatedFolders created;
    const std::string folder = parentPath(target);
    if (auto reason = created.create(folder))
        return failure(*reason);
    auto placed = moveToFreeName(AT_FDCWD, archivePath, folder, lastPathComponent(target), "restored");
    if (placed) {
        trashinfo::forgetRemovedItem(archivePath);
        created.keep();
        return ArchiveOutcome {true, {*placed}, {}};
    }
    if (errno != EXDEV)
        return failure("cannot move it to " + escapedString(folder) + ": " + std::strerror(errno));

    // Another file system: a copy goes in first, the archive goes after.
    auto work = WorkFolder::create(folder);
    if (!work)
        return failure("cannot create a work folder in " + escapedString(folder) + ": " + std::strerror(errno));
    const std::string name = lastPathComponent(target);
    if (!copyInto(archiveFd, work->items(), name))
        return failure("cannot copy it to " + escapedString(folder) + ": " + std::strerror(errno));
    const UniqueFd workFd(::open(work->items().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    placed = workFd.valid() ? moveToFreeName(workFd.get(), name, folder, name, "restored") : std::nullopt;
    if (!placed)
        return failure("cannot move it into " + escapedString(folder) + ": " + std::strerror(errno));
    created.keep();
    return placedThenConsumed(removal, archivePath, *placed);
}

// Brellow's archive: the one item it holds goes back to target.
ArchiveOutcome restoreItem(const Removal& removal, const std::string& sevenZip, const std::string& archivePath,
                           InspectedArchive archive, const std::string& target)
{
    CreatedFolders created;
    const std::string folder = parentPath(target);
    if (auto reason = created.create(folder))
        return failure(*reason);
    auto unpacked = UnpackedArchive::unpack(sevenZip, std::move(archive), folder);
    if (auto* reason = std::get_if<std::string>(&unpacked))
        return failure(*reason);
    auto& item = std::get<UnpackedArchive>(unpacked);
    const auto& entries = item.entries();
    if (entries.size() != 1 || !isArchiveNameFor(lastPathComponent(archivePath), entries.front()))
        return failure("it does not hold the one item it is named after; use Extract instead");
    const auto placed = item.moveOut(entries.front(), folder, lastPathComponent(target), "restored");
    if (!placed)
        return failure("cannot move the item into " + escapedString(folder) + ": " + std::strerror(errno));
    created.keep();
    return placedThenConsumed(removal, archivePath, *placed);
}

// An archive packed before Brellow marked its archives: it is Brellow's when
// it holds exactly one top-level entry named like the archive and its Path
// ends in that name plus the suffix.
bool isLegacyBrellowArchive(const ArchiveListing& listing, const std::string& archiveName,
                            const std::string& extension, const std::string& original)
{
    if (listing.topLevelNames.size() != 1)
        return false;
    const std::string& entry = *listing.topLevelNames.begin();
    return isArchiveNameFor(archiveName, entry) && original.ends_with("/" + entry + extension);
}

ArchiveOutcome restore(const Removal& removal, const std::string& sevenZip, const std::string& archivePath)
{
    const auto info = trashinfo::readItemInfo(archivePath);
    if (!info)
        return failure("it has no trash info, so where it came from is unknown; use Extract instead");
    std::string why;
    const auto place = restorePlace(archivePath, info->path, why);
    if (!place)
        return failure(why);
    const std::string& original = *place;
    const std::string extension = "." + pathExtension(lastPathComponent(archivePath));

    auto inspected = inspectArchive(sevenZip, archivePath);
    if (auto* reason = std::get_if<std::string>(&inspected)) {
        // An unmarked file the archiver cannot read is no item of Brellow's:
        // it goes back as the file it is.
        std::string why;
        const UniqueFd file = info->originalSize ? UniqueFd() : openRegularFile(archivePath, why);
        if (!file.valid())
            return failure(*reason);
        return restoreAsFile(removal, archivePath, file.get(), original);
    }
    auto& archive = std::get<InspectedArchive>(inspected);
    const bool packedItem = info->originalSize ? original.ends_with(extension) && original.size() > extension.size()
                                               : isLegacyBrellowArchive(archive.listing, lastPathComponent(archivePath),
                                                                        extension, original);
    if (!packedItem) {
        const int fd = archive.fd.get();
        return restoreAsFile(removal, archivePath, fd, original);
    }
    const std::string target = original.substr(0, original.size() - extension.size());
    if (target.back() == '/')
        return failure("its trash info names no place to restore it to");
    return restoreItem(removal, sevenZip, archivePath, std::move(archive), target);
}

} // namespace

std::optional<std::string> restorePlace(const std::string& itemPath, const std::string& storedPath, std::string& why)
{
    if (trashinfo::climbsAboveVolume(storedPath)) {
        why = "its trash info names a place outside its volume (" +
              escapedString(trashinfo::unescapedPath(storedPath)) + ")";
        return std::nullopt;
    }
    std::string original = trashinfo::originalLocation(itemPath, storedPath);
    if (original.size() < 2 || original.front() != '/' || original.back() == '/') {
        why = "its trash info names no place to restore it to";
        return std::nullopt;
    }
    return original;
}

ArchiveOutcome restoreArchive(const Removal& removal, const std::string& sevenZip, const std::string& archivePath)
{
    ArchiveOutcome outcome = restore(removal, sevenZip, archivePath);
    if (!outcome.ok)
        logRestoreFailure(archivePath, outcome.reason);
    return outcome;
}

ArchiveOutcome extractArchiveInto(const Removal& removal, const std::string& sevenZip,
                                  const std::string& archivePath, const std::string& destination)
{
    const auto logged = [&](ArchiveOutcome outcome) {
        logLine("Could not extract " + escapedString(archivePath) + " into " + escapedString(destination) + ": " +
                outcome.reason + "; the archive is kept");
        return outcome;
    };
    auto inspected = inspectArchive(sevenZip, archivePath);
    if (auto* reason = std::get_if<std::string>(&inspected))
        return logged(failure(*reason));
    auto unpacked = UnpackedArchive::unpack(sevenZip, std::move(std::get<InspectedArchive>(inspected)), destination);
    if (auto* reason = std::get_if<std::string>(&unpacked))
        return logged(failure(*reason));
    auto& archive = std::get<UnpackedArchive>(unpacked);

    ArchiveOutcome outcome;
    for (const std::string& entry : archive.entries()) {
        const auto placed = archive.moveOut(entry, destination, entry, "extracted");
        if (!placed) {
            outcome.reason = "cannot move " + escapedString(entry) + " into " + escapedString(destination) + ": " +
                             std::strerror(errno);
            return logged(std::move(outcome));
        }
        outcome.placed.push_back(*placed);
    }
    // Every entry arrived: once it is on disk, the archive goes.
    if (auto reason = syncPlaced(destination)) {
        outcome.reason = std::move(*reason);
        return logged(std::move(outcome));
    }
    return consumed(std::move(outcome), removal.removePath(archivePath), archivePath);
}

} // namespace brellow
