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
#include "ReportedRemoval.h"
#include "Settings.h"
#include "StateFiles.h"
#include "TrashInfo.h"
#include "TrashItems.h"

#include <fcntl.h>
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
// The remainders' records: fingerprint in decimal, a tab, the path, a NUL.
constexpr const char* kRemaindersName = "remainders";

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ItemPacker::ItemPacker(Archiver archiver, const std::atomic<bool>& cancelled, PassSummary& summary,
                       PassProgress& progress, ReportedRemoval& removal)
    : mArchivers(std::move(archiver), cancelled)
    , mCancelled(cancelled)
    , mSummary(summary)
    , mProgress(progress)
    , mRemoval(removal)
    , mWorkFolder(removal)
    , mCommit(
          summary, removal, mWorkFolder,
          [this](const std::string& entryName, const std::string& folder, const std::string& extension) {
              return uniqueFilename(entryName, folder, extension);
          },
          [this](const std::string& entryPath, const Settings& settings) {
              return removeEntryAfterPacking(entryPath, settings);
          })
{
}

void ItemPacker::loadRemainders()
{
    mHeldBack.clear();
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
    mWorkFolder.close();
    return unsettled;
}

ItemPacker::Prepared ItemPacker::prepareEntry(const std::string& folder, const std::string& entryName,
                                              const Settings& settings, Look look)
{
    const std::string entryPath = joinPath(folder, entryName);
    const std::string shown = escapedString(entryPath);
    const std::string extension = mArchivers.archiver().formatFor(formatName(settings.archiveFormat));
    // An entry that gets an archiver is counted in the progress as it starts.
    const auto left = [&]() -> Prepared {
        if (look == Look::First)
            mProgress.step(progress::kPack, entryPath);
        return {};
    };

    if (mHeldBack.count(entryPath))
        return left();
    const EntrySnapshot before = snapshotEntry(entryPath);
    if (!before.exists)
        return left();
    if (const auto remainder = mRemainders.find(entryPath); remainder != mRemainders.end()) {
        if (remainder->second == before.fingerprint)
            return left(); // what could not be removed last time, unchanged: its archive exists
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

    auto workArchive = mWorkFolder.newArchive(folder, extension);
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
    const unsigned atOnce = Archivers::count(settings);
    // 7z's compression takes memory per thread: one each when several run.
    const bool oneThread = atOnce > 1 && jobs.size() > 1;
    const auto start = [&](std::size_t index) -> std::optional<ExitStatus> {
        const Job& job = jobs[index];
        if (cancelled())
            return ExitStatus {};
        if (look == Look::First)
            mProgress.start(progress::kPack, job.entryPath, job.ownName);
        auto status =
            mArchivers.run(mArchivers.arguments(format, job.workArchive, job.entryPath, job.storeOnly, oneThread),
                           parentPath(job.workArchive));
        // Counted before this worker takes its next item.
        if (look == Look::First)
            mProgress.finish(progress::kPack, job.entryPath);
        return status;
    };
    Archivers::runAll(jobs.size(), atOnce, start, [&](std::size_t index, const std::optional<ExitStatus>& status) {
        finishJob(jobs[index], status);
        // A cancel ends the batch early: what was packed is committed.
        if (mCommit.full() || cancelled())
            commitBatch(settings);
        return !cancelled();
    });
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
            logLine("Could not compact trash item named: " + escapedString(job.entryPath) + " (" +
                    mArchivers.archiver().path + ": " + status->describe() + ")");
            ++mSummary.failed;
        }
        mWorkFolder.discard(job.workArchive);
        return;
    }
    // The archive waits in its work folder for the batch's commit.
    const PassBatch::Written written = PassBatch::startWriteOut(job.workArchive);
    mCommit.add({job.entryPath, job.workArchive, job.extension, job.before, written.size, written.inode});
}

void ItemPacker::waitUntilSettled(std::int64_t settledAtNs)
{
    // In short steps, so that a cancel ends the wait at once.
    constexpr std::int64_t kStepNs = 50'000'000;
    for (std::int64_t now = nowNs(); now < settledAtNs && !cancelled(); now = nowNs())
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(kStepNs, settledAtNs - now)));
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

bool ItemPacker::storesAsIs(const std::string& entryPath, const Settings& settings)
{
    return settings.storeCompressed && holdsOnlyCompressedFiles(entryPath);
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
