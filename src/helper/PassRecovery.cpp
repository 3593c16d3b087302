#include "PassRecovery.h"

#include "AnythingAt.h"
#include "ArchiveInfo.h"
#include "ArchiveName.h"
#include "ArchiverListing.h"
#include "ChildProcess.h"
#include "EntrySnapshot.h"
#include "FolderListing.h"
#include "ItemPacker.h"
#include "Log.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "PackingWorkFolder.h"
#include "RemovalJournal.h"
#include "ReportedRemoval.h"
#include "SecureRemovalName.h"
#include "TrashInfo.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace brellow {

namespace {

constexpr const char* kUnzipTool = "/usr/bin/unzip";

// The tester of an archive the helper's archiver wrote, and its arguments
// for the archive at path.
std::pair<std::string, std::vector<std::string>> testCommand(const Archiver& archiver, const std::string& path)
{
    if (archiver.kind == Archiver::Kind::Zip)
        return {kUnzipTool, {"-tqq", path}};
    return {archiver.path, {"t", kNoPasswordOption, "--", path}};
}

// True once a removed item's info is gone; else says so.
bool infoGone(const std::string& entryPath)
{
    if (!trashinfo::infoExists(entryPath))
        return true;
    logLine("The trash info of trash item named: " + escapedString(entryPath) +
            " could not be removed; the next pass removes it");
    return false;
}

} // namespace

PassRecovery::PassRecovery(ItemPacker& packer, ReportedRemoval& removal) : mPacker(packer), mRemoval(removal) {}

PassRecovery::Reading PassRecovery::readArchive(const std::string& archivePath, std::uint64_t notedSize) const
{
    UniqueFd fd(::open(archivePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Reading::Unknown;
    if (info.st_size == 0 || (notedSize != 0 && static_cast<std::uint64_t>(info.st_size) != notedSize))
        return Reading::Broken;
    // Read through the descriptor: the archiver takes names as wildcards.
    const auto [tester, arguments] = testCommand(mPacker.archiver(), descriptorPath(fd.get()));
    const auto status = mPacker.archivers().test(tester, arguments, fd.get());
    // Nothing to test with: the size the batch noted is all there is to go by.
    if (!status)
        return Reading::Whole;
    // Only the tester's own verdict counts, never its end by a signal or a cancel.
    if (status->signal != 0 || status->code < 0)
        return Reading::Unknown;
    return status->succeeded() ? Reading::Whole : Reading::Broken;
}

void PassRecovery::takeBackBroken(const std::string& archivePath, const std::string& entryPath)
{
    mRemoval.during([&] { ::unlink(archivePath.c_str()); });
    trashinfo::removeArchiveInfo(archivePath);
    logLine("Removed the archive " + escapedString(archivePath) + " of trash item named: " + escapedString(entryPath) +
            ", which does not read whole; the item is kept");
}

bool PassRecovery::finishNoted(const removaljournal::Removal& removal, const Settings& settings)
{
    const std::string shown = escapedString(removal.entryPath);
    if (!anythingAt(removal.entryPath)) {
        // The removal itself had ended before the kill: only its trash info,
        // which follows the item, may be left to take away.
        trashinfo::forgetRemovedItem(removal.entryPath);
        return infoGone(removal.entryPath);
    }
    struct stat info {};
    const bool there = ::lstat(removal.archivePath.c_str(), &info) == 0;
    const bool ours =
        there && S_ISREG(info.st_mode) && (removal.archiveInode == 0 || info.st_ino == removal.archiveInode);
    if (!ours) {
        // The archive never took its name (or lost it in a power cut): the
        // item stays, and so does a file another program put there. The
        // info written for the archive goes with it (one with the key only
        // Brellow writes, never an info another program is trashing by).
        if (!there && removal.archiveInode != 0 && trashinfo::originalSizeOfItem(removal.archivePath))
            trashinfo::removeArchiveInfo(removal.archivePath);
        logLine("Trash item named: " + shown + " is kept: its archive never took its name");
        return true;
    }
    const Reading reading = readArchive(removal.archivePath, removal.archiveSize);
    if (reading == Reading::Unknown) {
        // Looked at again by the next pass; nothing is removed meanwhile.
        logLine("The archive " + escapedString(removal.archivePath) + " of trash item named: " + shown +
                " could not be tested; the next pass looks again");
        mPacker.holdBack(removal.entryPath);
        return false;
    }
    if (reading == Reading::Broken) {
        // A power cut kept the name but not the data: the item is whole.
        takeBackBroken(removal.archivePath, removal.entryPath);
        return true;
    }
    logLine("Finishing the interrupted removal of trash item named: " + shown);
    mRemoval.during([&] { mPacker.removeEntryAfterPacking(removal.entryPath, settings); });
    return anythingAt(removal.entryPath) || infoGone(removal.entryPath);
}

void PassRecovery::finishInterruptedRemoval(const Settings& settings)
{
    std::vector<removaljournal::Removal> unfinished;
    for (const auto& removal : removaljournal::pending()) {
        if (!finishNoted(removal, settings))
            unfinished.push_back(removal);
    }
    // Dropped only once every noted removal has ended.
    if (unfinished.empty() || !removaljournal::begin(unfinished))
        removaljournal::end();
}

bool PassRecovery::isOwnArchive(const std::string& itemPath, const std::string& archivePath)
{
    const auto item = trashinfo::readItemInfo(itemPath);
    const auto archive = trashinfo::readItemInfo(archivePath);
    if (!item || !archive || !archive->originalSize)
        return false;
    const std::string extension = archivePath.substr(archivePath.rfind('.'));
    return archive->path == item->path + extension && archive->deletionDate == item->deletionDate &&
           *archive->originalSize == snapshotEntry(itemPath).apparentSize;
}

void PassRecovery::removeBrokenArchives(const std::string& trashPath, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        for (const char* extension : {"zip", "7z"}) {
            const std::string archiveName = archiveNameFor(name, 0, extension);
            if (!std::binary_search(names.begin(), names.end(), archiveName))
                continue;
            const std::string itemPath = joinPath(trashPath, name);
            const std::string archivePath = joinPath(trashPath, archiveName);
            if (!isOwnArchive(itemPath, archivePath) || readArchive(archivePath, 0) != Reading::Broken)
                continue;
            takeBackBroken(archivePath, itemPath);
        }
    }
}

void PassRecovery::clearLeftovers(const std::string& trashPath, const Settings& settings)
{
    std::vector<std::string> names = folderEntryNames(trashPath).value_or(std::vector<std::string> {});
    std::sort(names.begin(), names.end());
    // Without a note (a cut in an earlier version's commit, or a disk that
    // lies about its syncs): an archive beside its own item that does not
    // read whole would be listed and never restore.
    removeBrokenArchives(trashPath, names);
    for (const std::string& name : names) {
        const std::string path = joinPath(trashPath, name);
        if (PackingWorkFolder::isWorkFolder(trashPath, name) && PackingWorkFolder::remove(path))
            logLine("Removed a partial archive left by an interrupted pass: " + escapedString(path));
        // A file of an item that was packed and was being removed securely.
        if (isSecureRemovalName(name))
            mRemoval.removeReportingProgress(path, settings);
    }
    // A rewrite of the trash directory's size cache cut short.
    const std::string trashDirectory = parentPath(trashPath);
    UniqueFd folder(trashPath.ends_with("/files")
                        ? ::open(trashDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                        : -1);
    if (folder) {
        for (const std::string& name : folderEntryNames(trashDirectory).value_or(std::vector<std::string> {}))
            if (isAbandonedTempFile(folder.get(), name))
                ::unlinkat(folder.get(), name.c_str(), 0);
    }
    const auto notAfter = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - kOrphanInfoAge);
    trashinfo::removeLeftovers(trashPath, notAfter, [](const std::string& infoPath) {
        logLine("Removed trash info without its item: " + escapedString(infoPath));
    });
}

} // namespace brellow
