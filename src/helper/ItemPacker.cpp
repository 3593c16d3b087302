// Every entry is packed into an archive beside it and removed once the
// archive is complete.
//
// The archiver writes into a hidden work folder of the batch in the Trash
// folder (a name beginning with "." is never an item), and the archive is
// moved to its free name, without replacing anything, only once the archiver
// has succeeded and the entry is known not to have changed meanwhile. So a
// pass killed at any moment leaves no partial archive under a real name, and
// a pass never removes a file that it did not create.

#include "ItemPacker.h"

#include "ItemPackerQueue.h"

#include "AnythingAt.h"
#include "ArchiveInfo.h"
#include "ArchiveName.h"
#include "CompressedContent.h"
#include "EntrySnapshot.h"
#include "FolderListing.h"
#include "Log.h"
#include "MountTable.h"
#include "MyExtensions.h"
#include "PassProgress.h"
#include "PassSummary.h"
#include "RemovalJournal.h"
#include "ReportedRemoval.h"
#include "RenameNoReplace.h"
#include "Settings.h"
#include "StateFiles.h"
#include "TrashInfo.h"
#include "TrashItems.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace brellow {

namespace {

constexpr int kMaxNameCounter = 1024;
constexpr std::string_view kWorkPrefix = ".brellow-partial-";
constexpr std::size_t kWorkRandomLength = 6;  // mkdtemp's XXXXXX
// The remainders' records: fingerprint in decimal, a tab, the path, a NUL.
constexpr const char* kRemaindersName = "remainders";
// How often a finished archive is offered a new name when others take the
// chosen one first.
constexpr int kMoveAttempts = 16;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ItemPacker::ItemPacker(Archiver archiver, const std::atomic<bool>& cancelled,
                       PassSummary& summary, PassProgress& progress, ReportedRemoval& removal)
    : mArchiver(std::move(archiver))
    , mCancelled(cancelled)
    , mSummary(summary)
    , mProgress(progress)
    , mRemoval(removal)
{
}

// A work folder of this program: the pattern mkdtemp fills in, a folder of
// this user, not a link.
bool ItemPacker::isWorkFolder(const std::string& folder, const std::string& name)
{
    if (!name.starts_with(kWorkPrefix) || name.size() != kWorkPrefix.size() + kWorkRandomLength)
        return false;
    struct stat info {};
    const std::string path = joinPath(folder, name);
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// Removes a work folder: the archiver only ever writes plain files into it.
// Anything else found there is left alone, and so is the folder then.
bool ItemPacker::removeWorkFolder(const std::string& workFolder)
{
    // Once its archive has moved into place the folder is empty: no listing then.
    if (::rmdir(workFolder.c_str()) == 0 || errno == ENOENT)
        return true;
    for (const std::string& name : folderEntryNames(workFolder).value_or(std::vector<std::string> {})) {
        const std::string path = joinPath(workFolder, name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(path.c_str());
    }
    return ::rmdir(workFolder.c_str()) == 0 || errno == ENOENT;
}

std::vector<std::string> ItemPacker::archiverArguments(const std::string& format, const std::string& archivePath,
                                                       const std::string& entryPath, bool storeOnly,
                                                       bool oneThread) const
{
    // zip follows links unless told -y: a trashed link to a folder would pull
    // the whole target into the Trash.
    if (mArchiver.kind == Archiver::Kind::Zip && storeOnly)
        return {"-0", "-r", "-y", archivePath, entryPath};
    if (mArchiver.kind == Archiver::Kind::Zip)
        return {"-r", "-y", archivePath, entryPath};

    // Level 0 stores (zip) or copies (7z) the files as they are.
    std::vector<std::string> arguments {"a", "-t" + format, storeOnly ? "-mx=0" : "-mx=9"};
    if (format == "7z" && !storeOnly)
        arguments.insert(arguments.end(), {"-m0=lzma", "-mfb=64", "-md=32m"});
    if (oneThread)
        arguments.push_back("-mmt=1");
    // -spd: names are names, never wildcards ("w*" must not take in its neighbours).
    arguments.insert(arguments.end(), {"-spd", archivePath, entryPath});
    return arguments;
}

void ItemPacker::loadRemainders()
{
    mRemainders.clear();
    const std::string text = statefiles::read(kRemaindersName).value_or("");
    for (std::size_t at = 0, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1) {
        const std::string record = text.substr(at, end - at);
        const auto tab = record.find('\t');
        if (tab == std::string::npos || tab == 0)
            continue;
        mRemainders[record.substr(tab + 1)] = std::strtoull(record.c_str(), nullptr, 10);
    }
}

void ItemPacker::saveRemainders()
{
    std::string text;
    for (auto remainder = mRemainders.begin(); remainder != mRemainders.end();) {
        if (!anythingAt(remainder->first)) {
            remainder = mRemainders.erase(remainder);
            continue;
        }
        text += std::to_string(remainder->second) + '\t' + remainder->first + '\0';
        ++remainder;
    }
    if (text.empty())
        statefiles::remove(kRemaindersName);
    else
        statefiles::write(kRemaindersName, text);
}

ItemPacker::Unsettled ItemPacker::packEntries(const std::string& folder, const std::vector<std::string>& entryNames,
                                              const Settings& settings, Look look)
{
    Unsettled unsettled;
    std::vector<Job> jobs;
    for (const auto& name : entryNames) {
        if (cancelled())
            break;
        Prepared prepared = prepareEntry(folder, name, settings, look);
        if (prepared.job)
            jobs.push_back(std::move(*prepared.job));
        if (prepared.settlesAt) {
            unsettled.names.push_back(name);
            unsettled.settledAtNs = std::max(unsettled.settledAtNs, *prepared.settlesAt);
        }
    }
    // The largest first, so that the pass does not end waiting for one big item.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const Job& a, const Job& b) { return a.before.apparentSize > b.before.apparentSize; });
    runJobs(jobs, settings, look);
    // What was packed is committed, also after a cancel.
    commitBatch(settings);
    closeWorkFolder();
    return unsettled;
}

ItemPacker::Prepared ItemPacker::prepareEntry(const std::string& folder, const std::string& entryName,
                                              const Settings& settings, Look look)
{
    const std::string entryPath = joinPath(folder, entryName);
    const std::string shown = escapedString(entryPath);
    const std::string extension = mArchiver.formatFor(formatName(settings.archiveFormat));
    // An entry that gets an archiver is counted in the progress as it starts.
    const auto left = [&]() -> Prepared {
        if (look == Look::First)
            mProgress.step(progress::kPack, entryPath);
        return {};
    };

    const EntrySnapshot before = snapshotEntry(entryPath);
    if (!before.exists)
        return left();
    if (const auto remainder = mRemainders.find(entryPath); remainder != mRemainders.end()) {
        if (remainder->second == before.fingerprint)
            return left();  // what could not be removed last time, unchanged: its archive exists
        mRemainders.erase(remainder);
    }
    if (before.specialFile) {
        // A FIFO or device would block the archiver or feed it without end.
        logLine("Trash item named: " + shown + " is or holds a special file (" + escapedString(*before.specialFile) +
                "); it is left in place");
        ++mSummary.special;
        return left();
    }
    // The archiver would read across the mount, and the removal stop at it:
    // another volume's files are neither packed nor removed.
    if (const auto mount = mountReachedBy(entryPath, before.otherFileSystem)) {
        logLine("Trash item named: " + shown + " is or holds a mount point (" + escapedString(*mount) +
                "); it is left in place");
        ++mSummary.mountPoints;
        return left();
    }
    // Its archive would go without the info, and the item's place and date
    // with it: an info that is there but cannot be read keeps it as it is.
    if (trashinfo::infoExists(entryPath) && !trashinfo::readItemInfo(entryPath)) {
        logLine("Trash item named: " + shown + " has trash info that cannot be read; it is left in place");
        ++mSummary.failed;
        return left();
    }
    const std::int64_t settlesAt = before.newestModificationNs + std::chrono::nanoseconds(mSettleTime).count();
    if (settlesAt > nowNs()) {
        // Soon settled: looked at again at the end of the folder's work.
        if (look == Look::First && settlesAt <= nowNs() + std::chrono::nanoseconds(kLongestSettleWait).count()) {
            Prepared later = left();
            later.settlesAt = settlesAt;
            return later;
        }
        logLine("Trash item named: " + shown + " is still being written; it waits for the next pass");
        ++mSummary.beingWritten;
        return left();
    }
    if (!uniqueFilename(entryName, folder, extension)) {
        // Every name is taken: the entry waits for a later pass.
        logLine("No free archive name for trash item named: " + shown);
        ++mSummary.failed;
        return left();
    }

    auto workArchive = newWorkArchive(folder, extension);
    if (!workArchive) {
        logLine("Could not compact trash item named: " + shown + " (no temporary archive: " + std::strerror(errno) +
                ")");
        ++mSummary.failed;
        return left();
    }
    std::string ownName = TrashFolder(folder).read(entryName, false).name;
    return {Job {entryPath, std::move(*workArchive), extension, before, storesAsIs(entryPath, settings),
                 std::move(ownName)},
            std::nullopt};
}

void ItemPacker::runJobs(const std::vector<Job>& jobs, const Settings& settings, Look look)
{
    const std::string format = formatName(settings.archiveFormat);
    const unsigned archivers = archiverCount(settings);
    // 7z's compression takes memory per thread: one each when several run.
    const bool oneThread = archivers > 1 && jobs.size() > 1;
    ItemPackerQueue queue(jobs.size(), archivers, [&](std::size_t index) -> std::optional<ExitStatus> {
        const Job& job = jobs[index];
        if (cancelled())
            return ExitStatus {};
        if (look == Look::First)
            mProgress.start(progress::kPack, job.entryPath, job.ownName);
        auto status = runArchiver(archiverArguments(format, job.workArchive, job.entryPath, job.storeOnly, oneThread),
                                  parentPath(job.workArchive));
        // Counted before this worker takes its next item.
        if (look == Look::First)
            mProgress.finish(progress::kPack, job.entryPath);
        return status;
    });
    while (const auto finished = queue.next()) {
        finishJob(jobs[finished->job], finished->status);
        // A cancel ends the batch early: what was packed is committed.
        if (cancelled())
            queue.stop();
        if (mBatch.full() || cancelled())
            commitBatch(settings);
    }
}

void ItemPacker::finishJob(const Job& job, const std::optional<ExitStatus>& status)
{
    if (!status) {
        // The archiver never started: nothing was written.
        ++mSummary.failed;
        return;
    }
    if (!status->succeeded()) {
        if (!cancelled()) {
            logLine("Could not compact trash item named: " + escapedString(job.entryPath) + " (" + mArchiver.path +
                    ": " + status->describe() + ")");
            ++mSummary.failed;
        }
        discardWorkArchive(job.workArchive);
        return;
    }
    // The archive waits in its work folder for the batch's commit.
    const PassBatch::Written written = PassBatch::startWriteOut(job.workArchive);
    mBatch.add({job.entryPath, job.workArchive, job.extension, job.before, written.size, written.inode});
}

unsigned ItemPacker::archiverCount(const Settings& settings)
{
    cpu_set_t processors;
    CPU_ZERO(&processors);
    unsigned count = ::sched_getaffinity(0, sizeof processors, &processors) == 0
                         ? static_cast<unsigned>(CPU_COUNT(&processors))
                         : 1;
    count = std::max(count, 1u);
    return settings.archivers ? std::min<unsigned>(*settings.archivers, count) : count;
}

void ItemPacker::waitUntilSettled(std::int64_t settledAtNs)
{
    // In short steps, so that a cancel ends the wait at once.
    constexpr std::int64_t kStepNs = 50'000'000;
    for (std::int64_t now = nowNs(); now < settledAtNs && !cancelled(); now = nowNs())
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(kStepNs, settledAtNs - now)));
}

std::optional<ExitStatus> ItemPacker::runArchiver(const std::vector<std::string>& arguments,
                                                  const std::string& workFolder)
{
    // Started under the child lock, so a cancel that comes meanwhile finds
    // the child and ends it.
    std::unique_lock taskLock(mTaskLock);
    if (cancelled())
        return ExitStatus {};
    // Confined, the archiver reads the item but writes only its work folder.
    ChildStreams streams;
    streams.discardOutput = true;
    streams.writeOnlyBeneath = workFolder;
    auto child = ChildProcess::spawn(mArchiver.path, arguments, streams);
    if (child)
        mTasks.push_back(&*child);
    taskLock.unlock();
    if (!child) {
        logLine("Could not start the archiver " + mArchiver.path + ": " + errnoText(child.error().code()));
        return std::nullopt;
    }

    // The child stays unreaped until it leaves mTasks: its id cannot be
    // reused while a cancel may still signal it.
    child->waitUntilExitKeepingId();
    taskLock.lock();
    std::erase(mTasks, &*child);
    taskLock.unlock();
    child->reap();
    return child->exitStatus();
}

bool ItemPacker::moveArchiveIntoPlace(const std::string& workArchive, const std::string& entryPath,
                                      const std::string& extension, const EntrySnapshot& original,
                                      std::string& archivePath)
{
    const std::string folder = entryPath.substr(0, entryPath.rfind('/'));
    const std::string entryName = lastPathComponent(entryPath);
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        const auto candidate = uniqueFilename(entryName, folder, extension);
        if (!candidate) {
            logLine("No free archive name for trash item named: " + escapedString(entryPath));
            return false;
        }
        // The info comes first: file managers read it when the entry appears.
        const auto info = trashinfo::writeArchiveInfo(entryPath, *candidate, "." + extension, original.apparentSize,
                                                      original.allocatedSize);
        if (info == trashinfo::ArchiveInfo::NameTaken)
            continue;
        if (info == trashinfo::ArchiveInfo::Failed) {
            logLine("Could not compact trash item named: " + escapedString(entryPath) +
                    " (its archive's trash info could not be written)");
            return false;
        }
        if (mSteps.moveIntoPlace(workArchive, *candidate)) {
            archivePath = *candidate;
            return true;
        }
        const int error = errno;
        // Only the info written just now is taken back, never another's.
        if (info == trashinfo::ArchiveInfo::Written)
            trashinfo::removeArchiveInfo(*candidate);
        if (error != EEXIST) {
            logLine("Could not compact trash item named: " + escapedString(entryPath) + " (" +
                    std::strerror(error) + ")");
            return false;
        }
    }
    logLine("No free archive name for trash item named: " + escapedString(entryPath));
    return false;
}

std::optional<std::string> ItemPacker::placeArchive(const PassBatch::Packed& item)
{
    const std::string shown = escapedString(item.entryPath);
    if (!snapshotEntry(item.entryPath).sameAs(item.before)) {
        logLine("Trash item named: " + shown + " changed while being compacted; it waits for the next pass");
        ++mSummary.changed;
        discardWorkArchive(item.workArchive);
        return std::nullopt;
    }
    std::string archivePath;
    if (!moveArchiveIntoPlace(item.workArchive, item.entryPath, item.extension, item.before, archivePath)) {
        ++mSummary.failed;
        discardWorkArchive(item.workArchive);
        return std::nullopt;
    }
    logLine("Successfully compacted trash item named: " + shown);
    return archivePath;
}

void ItemPacker::setCommitSteps(CommitSteps steps)
{
    mSteps = std::move(steps);
}

void ItemPacker::commitBatch(const Settings& settings)
{
    if (mBatch.empty())
        return;
    // Held from the first move to the last removal, so that a suspend or a
    // shutdown waits for the whole commit.
    const HeldStep step(*mStepGuard);
    if (!step) {
        dropBatch();
        return;
    }
    std::vector<Placed> placed;
    for (auto& item : mBatch.take()) {
        if (auto archivePath = placeArchive(item))
            placed.push_back({std::move(item), std::move(*archivePath)});
    }
    if (placed.empty())
        return;
    // No original goes before its archive could survive a power cut.
    std::vector<std::string> archivePaths;
    std::vector<removaljournal::Removal> removals;
    archivePaths.reserve(placed.size());
    removals.reserve(placed.size());
    for (const auto& item : placed) {
        archivePaths.push_back(item.archivePath);
        removals.push_back({item.packed.entryPath, item.archivePath});
    }
    if (const std::string failure = mSteps.makeDurable(archivePaths); !failure.empty()) {
        keepBatch(placed, "the archives could not be synced (" + escapedString(failure) + ")");
        return;
    }
    // Without the note, a kill during the removals would leave half-removed
    // items that the next pass packs again: the items wait instead.
    if (!mSteps.writeJournal(removals)) {
        keepBatch(placed, "the removal journal could not be written");
        return;
    }
    mRemoval.during([&] {
        for (const auto& item : placed)
            removeUnlessChanged(item, settings);
    });
    removaljournal::end();
}

void ItemPacker::dropBatch()
{
    const std::vector<PassBatch::Packed> dropped = mBatch.take();
    logLine("A suspend or shutdown is announced: " + std::to_string(dropped.size()) +
            (dropped.size() == 1 ? " packed item waits" : " packed items wait") + " for the next pass");
    for (const auto& item : dropped)
        discardWorkArchive(item.workArchive);
}

void ItemPacker::keepBatch(const std::vector<Placed>& placed, const std::string& reason)
{
    // One line for the batch. Its archives may not be on the disk, and beside
    // the kept items they would be packed a second time by the next pass.
    const std::size_t count = placed.size();
    const std::string others = count == 1 ? "" : " and " + std::to_string(count - 1) + " more";
    logLine("Trash item named: " + escapedString(placed.front().packed.entryPath) + others +
            (count == 1 ? " is kept and its archive taken back: " : " are kept and their archives taken back: ") +
            reason);
    mSummary.failed += count;
    mRemoval.during([&] {
        for (const auto& item : placed)
            takeBackArchive(item);
    });
}

void ItemPacker::takeBackArchive(const Placed& placed)
{
    // Only the file this batch moved there: another program may have put its
    // own under the name since.
    struct stat info {};
    const bool ours = ::lstat(placed.archivePath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_ino == placed.packed.archiveInode;
    if (!ours || ::unlink(placed.archivePath.c_str()) != 0) {
        logLine("The archive " + escapedString(placed.archivePath) + " of trash item named: " +
                escapedString(placed.packed.entryPath) + " could not be taken back" +
                (ours ? std::string(" (") + std::strerror(errno) + ")" : std::string()));
        return;
    }
    trashinfo::removeArchiveInfo(placed.archivePath);
}

void ItemPacker::removeUnlessChanged(const Placed& placed, const Settings& settings)
{
    const PassBatch::Packed& item = placed.packed;
    // Looked at again after the sync, which may have taken seconds: what was
    // written into the item meanwhile is not in its archive.
    if (!snapshotEntry(item.entryPath).sameAs(item.before)) {
        logLine("Trash item named: " + escapedString(item.entryPath) +
                " changed while being compacted; it waits for the next pass");
        ++mSummary.changed;
        takeBackArchive(placed);
        return;
    }
    // The archive's blocks once it is synced: what it takes for good.
    struct stat archive {};
    const std::uint64_t archiveDisk =
        ::lstat(placed.archivePath.c_str(), &archive) == 0 ? static_cast<std::uint64_t>(archive.st_blocks) * 512 : 0;
    countPacked({item.before.apparentSize, item.archiveSize, item.before.allocatedSize, archiveDisk},
                removeEntryAfterPacking(item.entryPath, settings));
}

void ItemPacker::countPacked(const PackedSizes& sizes, bool removed)
{
    if (!removed) {
        ++mSummary.failed;
        return;
    }
    ++mSummary.packed;
    mSummary.bytesItems += sizes.item;
    mSummary.bytesArchives += sizes.archive;
    mSummary.diskItems = mSummary.diskItems.value_or(0) + sizes.itemDisk;
    mSummary.diskArchives = mSummary.diskArchives.value_or(0) + sizes.archiveDisk;
}

bool ItemPacker::removeEntryAfterPacking(const std::string& entryPath, const Settings& settings)
{
    mRemoval.removePath(entryPath, settings);
    // Nearly always gone: one look says so without a walk.
    if (!anythingAt(entryPath))
        return true;
    const EntrySnapshot left = snapshotEntry(entryPath);
    if (!left.exists)
        return true;
    // The archive holds the whole entry, so it stays; what could not be
    // removed is left alone by later passes while it stays unchanged.
    mRemainders[entryPath] = left.fingerprint;
    std::string what = std::to_string(left.nodes) + (left.nodes == 1 ? " entry" : " entries");
    if (left.firstInside)
        what += ", among them " + escapedString(*left.firstInside);
    logLine("What remains of trash item named: " + escapedString(entryPath) + " is left alone: " + what);
    return false;
}

void ItemPacker::terminateArchiver()
{
    std::lock_guard lock(mTaskLock);
    for (ChildProcess* task : mTasks)
        task->terminate();
}

bool ItemPacker::storesAsIs(const std::string& entryPath, const Settings& settings)
{
    return settings.storeCompressed && holdsOnlyCompressedFiles(entryPath);
}

std::optional<std::string> ItemPacker::newWorkArchive(const std::string& folder, const std::string& extension)
{
    // One work folder per batch: a folder made and removed for every item
    // costs a directory block allocated and freed (and discarded) each time.
    if (!mWorkFolder.empty() && parentPath(mWorkFolder) != folder)
        closeWorkFolder();
    if (mWorkFolder.empty()) {
        std::string workFolder = joinPath(folder, std::string(kWorkPrefix) + std::string(kWorkRandomLength, 'X'));
        if (!::mkdtemp(workFolder.data()))
            return std::nullopt;
        mWorkFolder = std::move(workFolder);
        mWorkArchives = 0;
    }
    return mWorkFolder + "/archive-" + std::to_string(++mWorkArchives) + "." + extension;
}

void ItemPacker::discardWorkArchive(const std::string& workArchive)
{
    // An archiver ended by a cancel before it began writes nothing.
    if (!anythingAt(workArchive))
        return;
    mRemoval.during([&] { ::unlink(workArchive.c_str()); });
}

void ItemPacker::closeWorkFolder()
{
    if (mWorkFolder.empty())
        return;
    // What a failed archiver left there goes with it.
    removeWorkFolder(mWorkFolder);
    mWorkFolder.clear();
}

std::optional<std::string> ItemPacker::uniqueFilename(const std::string& entryName, const std::string& folderPath,
                                                      const std::string& extension)
{
    // Only looks: a Trash folder whose volume went away must not be made
    // again on the file system beneath its mount point.
    const std::string item = lastPathComponent(entryName);
    // A name is free when neither an entry nor another entry's trash info
    // (a file being trashed right now) holds it.
    const auto isFree = [](const std::string& candidate) {
        return !anythingAt(candidate) && !trashinfo::infoExists(candidate);
    };

    for (int i = 0; i <= kMaxNameCounter; ++i) {
        const std::string candidate = joinPath(folderPath, archiveNameFor(item, i, extension));
        if (isFree(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace brellow
