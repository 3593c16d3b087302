/*
 * Puts trashed items back and extracts archives, removing the source only after its content has
 * arrived. restoreItem chooses by name between a plain move and restoreArchive, which reads the
 * trash info, inspects the archive and then either unpacks its one item or returns the archive
 * itself as a file. Both archive routes and extractArchiveInto move things under free names, sync
 * where data was written anew, and end in the same checks that archive and trash info are really
 * gone. Failures travel as an Error inside the outcome, next to the paths already placed.
 */
#include "ArchiveRestore.h"

#include "AnythingAt.h"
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

// The folders made for a restore's destination; removed again (when still
// empty) unless the restore succeeded.
class CreatedFolders {
public:
    CreatedFolders() = default;
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;
    ~CreatedFolders()
    {
        // Deepest first: rmdir takes only an empty folder, and a parent is not empty until its
        // child has gone. A folder that has been filled meanwhile stays, because rmdir fails on
        // it.
        for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it)
            ::rmdir(it->c_str());
    }
    // Makes every missing folder of path, each with the mode the umask
    // leaves, as a file manager does.
    Result<void> create(const std::string& path)
    {
        // The search starts at 1 to step over the root slash. "/a/b" is made as "/a" and then
        // "/a/b", where end is npos and the loop returns.
        for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
            const std::string prefix = path.substr(0, end);
            // Only folders made by this call are recorded, so one that was there before is never
            // removed by the destructor. EEXIST also comes back for a file in the way; opening the
            // folder later reports that.
            if (::mkdir(prefix.c_str(), 0777) == 0)
                mFolders.push_back(prefix);
            else if (errno != EEXIST)
                return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot create %1"), prefix);
            if (end == std::string::npos)
                return {};
        }
    }
    // To be called once the item is in place; the destructor then finds nothing to undo.
    void keep() { mFolders.clear(); }

private:
    std::vector<std::string> mFolders;
};

ArchiveOutcome failure(Error error)
{
    ArchiveOutcome outcome;
    outcome.error = std::move(error);
    return outcome;
}

void logRestoreFailure(const std::string& archivePath, const Error& error)
{
    logLine("Could not restore " + escapedString(archivePath) + ": " + error.message() + "; the archive is kept");
}

// The archive went: its trash info, which the removal deletes after it,
// must be gone too, or every Trash tool shows an item that is not there.
ArchiveOutcome withoutInfo(ArchiveOutcome outcome, const std::string& archivePath)
{
    // Success is judged by looking for the info file itself, so a leftover info turns an otherwise
    // finished restore into a failure that still lists what was placed.
    const auto info = trashinfo::infoPathForItem(archivePath);
    if (info && anythingAt(*info)) {
        outcome.error = Error(QT_TRANSLATE_NOOP("brellow::Error", "its trash info %1 could not be removed"), *info);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

// Everything arrived: outcome is ok once the removal of the archive (with
// its trash info) ended well and nothing is left at its path.
ArchiveOutcome consumed(ArchiveOutcome outcome, const std::optional<ExitStatus>& removal,
                        const std::string& archivePath)
{
    // The exit status alone is not enough: the path is checked too, and something still lying
    // there counts as a failure. Without a status there is no exit code to go by, so keptBecause
    // is asked for a reason.
    if (!removal || !removal->succeeded() || anythingAt(archivePath)) {
        Error error(QT_TRANSLATE_NOOP("brellow::Error", "the archive could not be removed afterwards"));
        if (auto why = removal ? std::nullopt : Removal::keptBecause(archivePath))
            error.because(std::move(*why));
        outcome.error = std::move(error);
        return outcome;
    }
    return withoutInfo(std::move(outcome), archivePath);
}

// The item is in place at placed: once it is on disk, the archive goes,
// plainly (the item holds the same data), with its trash info.
ArchiveOutcome placedThenConsumed(const Removal& removal, const std::string& archivePath, const std::string& placed)
{
    ArchiveOutcome outcome;
    // Recorded before the sync, so that the caller learns where the item lies even when a later
    // step fails.
    outcome.placed.push_back(placed);
    // The order matters: if the archive went first and the machine stopped before the new data was
    // written, both copies could be lost.
    if (auto synced = syncPlaced(parentPath(placed)); !synced) {
        outcome.error = std::move(synced).error();
        return outcome;
    }
    return consumed(std::move(outcome), removal.insecureRemovePath(archivePath), archivePath);
}

// Copies the open file into a fresh file in folder named name; what could
// not be done names destination, where the user sees it go.
Result<void> copyInto(int source, const std::string& folder, const std::string& name, const std::string& destination)
{
    const char* const kCannotCopy = QT_TRANSLATE_NOOP("brellow::Error", "cannot copy it to %1");
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        return Error::fromErrno(kCannotCopy, destination);
    // O_EXCL insists on a new file, and 0600 keeps it private to the user until the data is
    // complete and the source's own mode is applied.
    UniqueFd copy(::openat(folderFd.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!copy.valid())
        return Error::fromErrno(kCannotCopy, destination);
    struct stat status {};
    // The steps run left to right and stop at the first failure. The mask 07777 keeps the
    // permission, set-id and sticky bits and drops the file type that st_mode also carries.
    const bool copied = ::fstat(source, &status) == 0 && copyFileData(source, copy.get()) &&
                        ::fchmod(copy.get(), status.st_mode & 07777) == 0 && ::fsync(copy.get()) == 0;
    // Closing is checked as well, because a file system may report a failed write only then.
    if (!copied || !copy.close())
        return Error::fromErrno(kCannotCopy, destination);
    return {};
}

// An archive that is not Brellow's (the user's own trashed zip) goes back
// as the file it is, to its Path unchanged, as other Trash tools do.
ArchiveOutcome restoreAsFile(const Removal& removal, const std::string& archivePath, int archiveFd,
                             const std::string& target)
{
    // Declared before the work folder on purpose: locals are destroyed in reverse order, so the
    // work folder is gone by the time this one tries to remove the folders around it.
    CreatedFolders created;
    const std::string folder = parentPath(target);
    if (auto made = created.create(folder); !made)
        return failure(std::move(made).error());
    // A rename is tried first: it needs no space and leaves no moment at which the file exists
    // twice or not at all.
    auto placed = moveToFreeName(AT_FDCWD, archivePath, folder, lastPathComponent(target), "restored");
    if (placed) {
        // No removal runs on this route, since the archive itself has moved, so its trash info has
        // to be dropped here before withoutInfo checks for it.
        trashinfo::forgetRemovedItem(archivePath);
        created.keep();
        ArchiveOutcome outcome;
        outcome.placed.push_back(*placed);
        return withoutInfo(std::move(outcome), archivePath);
    }
    // Only EXDEV, a rename across file systems, is worth a copy. With other errors, such as a
    // missing permission, the archive stays where it is.
    if (placed.error().code() != EXDEV)
        return failure(std::move(placed).error());

    // Another file system: a copy goes in first, the archive goes after.
    auto work = WorkFolder::create(folder);
    if (!work)
        return failure(std::move(work).error());
    const std::string name = lastPathComponent(target);
    // Copied from the descriptor that is already open, not from the path, so the data comes from
    // the file that was examined even if the name has been given to another since.
    if (auto copied = copyInto(archiveFd, work->items(), name, folder); !copied)
        return failure(std::move(copied).error());
    const UniqueFd workFd(::open(work->items().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!workFd.valid())
        return failure(
            Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot read the work folder %1"), work->items()));
    // The work folder lies inside the destination folder, so this second move is a rename on one
    // file system, and the finished copy appears under its final name in one step.
    placed = moveToFreeName(workFd.get(), name, folder, name, "restored");
    if (!placed)
        return failure(std::move(placed).error());
    created.keep();
    return placedThenConsumed(removal, archivePath, *placed);
}

// Brellow's archive: the one item it holds goes back to target.
ArchiveOutcome restorePackedItem(const Removal& removal, const std::string& sevenZip, const std::string& archivePath,
                                 InspectedArchive archive, const std::string& target)
{
    // Outlives the unpacked archive declared below, whose work folder must be removed first for
    // these folders to be empty again after a failure.
    CreatedFolders created;
    const std::string folder = parentPath(target);
    if (auto made = created.create(folder); !made)
        return failure(std::move(made).error());
    auto unpacked = UnpackedArchive::unpack(sevenZip, std::move(archive), folder);
    if (!unpacked)
        return failure(std::move(unpacked).error());
    auto& item = *unpacked;
    const auto& entries = item.entries();
    // "notes 2.zip" must hold just "notes". With several entries, or one of another name, there is
    // no telling which belongs at target, so nothing is moved and the archive stays.
    if (entries.size() != 1 || !isArchiveNameFor(lastPathComponent(archivePath), entries.front()))
        return failure(Error(QT_TRANSLATE_NOOP(
            "brellow::Error", "it does not hold the one item it is named after; use Extract instead")));
    auto placed = item.moveOut(entries.front(), folder, lastPathComponent(target), "restored");
    if (!placed)
        return failure(std::move(placed).error());
    created.keep();
    return placedThenConsumed(removal, archivePath, *placed);
}

// An archive packed before Brellow marked its archives: it is Brellow's when
// it holds exactly one top-level entry named like the archive and its Path
// ends in that name plus the suffix.
bool isLegacyBrellowArchive(const ArchiveListing& listing, const std::string& archiveName, const std::string& extension,
                            const std::string& original)
{
    if (listing.topLevelNames.size() != 1)
        return false;
    const std::string& entry = *listing.topLevelNames.begin();
    // With the entry "notes" and the extension ".zip", the archive may be called "notes 2.zip"
    // while its Path is "/home/me/notes.zip". A Path of "/home/me/old.zip" fails, and the archive
    // is then restored as a plain file.
    return isArchiveNameFor(archiveName, entry) && original.ends_with("/" + entry + extension);
}

// wanted is set to where the item is to go once that is known.
ArchiveOutcome restore(const Removal& removal, const std::string& sevenZip, const std::string& archivePath,
                       std::string& wanted)
{
    const auto info = trashinfo::readItemInfo(archivePath);
    if (!info)
        return failure(
            Error(QT_TRANSLATE_NOOP("brellow::Error", "it has no trash info, so where it came from is unknown; use "
                                                      "Extract instead")));
    auto place = restorePlace(archivePath, info->path);
    if (!place)
        return failure(std::move(place).error());
    const std::string& original = *place;
    const std::string extension = "." + pathExtension(lastPathComponent(archivePath));

    auto inspected = inspectArchive(sevenZip, archivePath);
    if (!inspected) {
        // An unmarked file the archiver cannot read is no item of Brellow's:
        // it goes back as the file it is.
        if (info->originalSize)
            return failure(std::move(inspected).error());
        // Tells the two failures apart: a file that opens but cannot be listed is moved back as it
        // is, while one that cannot even be opened keeps the error of the inspection.
        auto file = openRegularFile(archivePath);
        if (!file)
            return failure(std::move(inspected).error());
        wanted = original;
        return restoreAsFile(removal, archivePath, file->get(), original);
    }
    auto& archive = *inspected;
    // An original size in the trash info marks a packed item. Its Path must still end in the
    // archive's extension with something before it, or cutting the extension off would leave no
    // target.
    const bool packedItem = info->originalSize ? original.ends_with(extension) && original.size() > extension.size()
                                               : isLegacyBrellowArchive(archive.listing, lastPathComponent(archivePath),
                                                                        extension, original);
    if (!packedItem) {
        // Borrowed, not taken over: archive keeps the descriptor open until restoreAsFile has
        // returned.
        const int fd = archive.fd.get();
        wanted = original;
        return restoreAsFile(removal, archivePath, fd, original);
    }
    const std::string target = original.substr(0, original.size() - extension.size());
    // "/home/me/.zip" without ".zip" leaves "/home/me/", a folder with no name for the item.
    // target cannot be empty here, since both tests above require a Path longer than the
    // extension.
    if (target.back() == '/')
        return failure(Error(QT_TRANSLATE_NOOP("brellow::Error", "its trash info names no place to restore it to")));
    wanted = target;
    return restorePackedItem(removal, sevenZip, archivePath, std::move(archive), target);
}

} // namespace

Result<std::string> restorePlace(const std::string& itemPath, const std::string& storedPath)
{
    // Tested on the stored form, before it is resolved to an absolute path.
    if (trashinfo::climbsAboveVolume(storedPath))
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "its trash info names a place outside its volume (%1)"),
                     trashinfo::unescapedPath(storedPath));
    std::string original = trashinfo::originalLocation(itemPath, storedPath);
    // Rejects an empty path and "/" by length, then a relative path, then one that ends in a slash
    // and so has no last component to use as a name.
    if (original.size() < 2 || original.front() != '/' || original.back() == '/')
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "its trash info names no place to restore it to"));
    return original;
}

RestoreOutcome restoreArchive(const Removal& removal, const std::string& sevenZip, const std::string& archivePath)
{
    RestoreOutcome outcome;
    // Assigns only the ArchiveOutcome part. wanted belongs to the derived struct and is filled
    // through the reference, so the assignment does not overwrite it and it survives a failure.
    static_cast<ArchiveOutcome&>(outcome) = restore(removal, sevenZip, archivePath, outcome.wanted);
    if (outcome.error)
        logRestoreFailure(archivePath, *outcome.error);
    return outcome;
}

ArchiveOutcome extractArchiveInto(const Removal& removal, const std::string& sevenZip, const std::string& archivePath,
                                  const std::string& destination)
{
    // Hands the outcome back after logging it, so that a failing return can log and report in one
    // expression.
    const auto logged = [&](ArchiveOutcome outcome) {
        logLine("Could not extract " + escapedString(archivePath) + " into " + escapedString(destination) + ": " +
                outcome.reason() + "; the archive is kept");
        return outcome;
    };
    auto inspected = inspectArchive(sevenZip, archivePath);
    if (!inspected)
        return logged(failure(std::move(inspected).error()));
    auto unpacked = UnpackedArchive::unpack(sevenZip, std::move(*inspected), destination);
    if (!unpacked)
        return logged(failure(std::move(unpacked).error()));
    auto& archive = *unpacked;

    ArchiveOutcome outcome;
    // If one entry fails, those moved before it stay at the destination and are listed in placed.
    // The others vanish with the work folder, but the archive still holds them all.
    for (const std::string& entry : archive.entries()) {
        auto placed = archive.moveOut(entry, destination, entry, "extracted");
        if (!placed) {
            outcome.error = std::move(placed).error();
            return logged(std::move(outcome));
        }
        outcome.placed.push_back(*placed);
    }
    // Every entry arrived: once it is on disk, the archive goes.
    if (auto synced = syncPlaced(destination); !synced) {
        outcome.error = std::move(synced).error();
        return logged(std::move(outcome));
    }
    // Here the settings choose how the archive is removed, whereas placedThenConsumed always
    // removes it plainly.
    return consumed(std::move(outcome), removal.removePath(archivePath), archivePath);
}

RestoreOutcome restoreTrashItem(const std::string& itemPath)
{
    RestoreOutcome outcome;
    const auto info = trashinfo::readItemInfo(itemPath);
    if (!info) {
        outcome.error =
            Error(QT_TRANSLATE_NOOP("brellow::Error", "it has no trash info, so where it came from is unknown"));
        return outcome;
    }
    auto place = restorePlace(itemPath, info->path);
    if (!place) {
        outcome.error = std::move(place).error();
        return outcome;
    }
    const std::string& original = *place;
    // Set before anything is moved, so the caller can compare it with the place the item really
    // got.
    outcome.wanted = original;
    const std::string folder = parentPath(original);
    if (auto made = createDirectoriesAtPath(folder, 0755); !made) {
        outcome.error = std::move(made).error();
        return outcome;
    }
    auto placed = moveToFreeName(AT_FDCWD, itemPath, folder, lastPathComponent(original), "restored");
    if (!placed) {
        // EXDEV gets its own message naming the destination folder, because this route has no
        // copying to fall back on.
        outcome.error =
            placed.error().code() == EXDEV
                ? Error(QT_TRANSLATE_NOOP("brellow::Error", "it lies on another file system than %1"), folder)
                : std::move(placed).error();
        return outcome;
    }
    // Only after the move: until then the trash info is the sole record of where the item came
    // from, and a failed attempt can be repeated.
    trashinfo::forgetRemovedItem(itemPath);
    outcome.ok = true;
    outcome.placed.push_back(*placed);
    return outcome;
}

RestoreOutcome restoreItem(const Removal& removal, const std::optional<std::string>& sevenZip,
                           const std::string& itemPath)
{
    // The name alone decides. An archive the user trashed also takes the archive route, where
    // restore recognises it and returns it as a file.
    if (!isArchiveName(lastPathComponent(itemPath)))
        return restoreTrashItem(itemPath);
    if (!sevenZip) {
        RestoreOutcome outcome;
        outcome.error = Error(QT_TRANSLATE_NOOP("brellow::Error", "Install p7zip-full to restore or extract archives"));
        return outcome;
    }
    return restoreArchive(removal, *sevenZip, itemPath);
}

ArchiveOutcome removeTrashItem(const Removal& removal, RemovalKind kind, const std::string& itemPath)
{
    const std::optional<ExitStatus> status = kind == RemovalKind::AsSettings ? removal.removePath(itemPath)
                                             : kind == RemovalKind::Secure   ? removal.secureRemovePath(itemPath)
                                                                             : removal.insecureRemovePath(itemPath);
    // What counts is whether the item is gone, not what the tool reported, so an item that had
    // already disappeared is a success too.
    if (!anythingAt(itemPath))
        return {true, {}, {}};
    if (auto why = status ? std::nullopt : Removal::keptBecause(itemPath))
        return {false, {}, std::move(why)};
    // With no status and no reason from keptBecause, what remains is that the tool did not start.
    if (!status)
        return {false, {}, Error(QT_TRANSLATE_NOOP("brellow::Error", "the removal tool could not be started"))};
    return {false,
            {},
            Error(QT_TRANSLATE_NOOP("brellow::Error", "the removal tool ended with %2"), {}, 0, {status->argument()})};
}

} // namespace brellow
