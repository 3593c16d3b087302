#include "BatchCommit.h"

#include "AnythingAt.h"
#include "ArchiveInfo.h"
#include "Log.h"
#include "MyExtensions.h"
#include "PackingWorkFolder.h"
#include "PassSummary.h"
#include "ReportedRemoval.h"
#include "TrashInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brellow {

namespace {

// How often a finished archive is offered a new name when others take the
// chosen one first.
constexpr int kMoveAttempts = 16;

} // namespace

BatchCommit::BatchCommit(PassSummary& summary, ReportedRemoval& removal, PackingWorkFolder& workFolder,
                         FreeName freeName, RemoveItem removeItem)
    : mSummary(summary)
    , mRemoval(removal)
    , mWorkFolder(workFolder)
    , mFreeName(std::move(freeName))
    , mRemoveItem(std::move(removeItem))
{
}

std::optional<BatchCommit::Placed> BatchCommit::reserveName(const PassBatch::Packed& item)
{
    const std::string shown = escapedString(item.entryPath);
    const std::string folder = parentPath(item.entryPath);
    const std::string entryName = lastPathComponent(item.entryPath);
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        const auto candidate = mFreeName(entryName, folder, item.extension);
        if (!candidate)
            break;
        // The info comes first: file managers read it when the entry appears,
        // and it holds the name for the archive against other programs.
        const auto info = trashinfo::writeArchiveInfo(item.entryPath, *candidate, "." + item.extension,
                                                      item.before.apparentSize, item.before.allocatedSize);
        if (info == trashinfo::ArchiveInfo::NameTaken)
            continue;
        if (info == trashinfo::ArchiveInfo::Failed) {
            logLine("Could not compact trash item named: " + shown +
                    " (its archive's trash info could not be written)");
            return std::nullopt;
        }
        return Placed {item, *candidate, info == trashinfo::ArchiveInfo::Written, false};
    }
    logLine("No free archive name for trash item named: " + shown);
    return std::nullopt;
}

bool BatchCommit::takeName(Placed& named)
{
    if (mSteps.moveIntoPlace(named.packed.workArchive, named.archivePath)) {
        named.inPlace = true;
        logLine("Successfully compacted trash item named: " + escapedString(named.packed.entryPath));
        return true;
    }
    // The name is noted in the journal: an archive under another name would
    // be unknown to the recovery, so the item waits for the next pass.
    logLine("Could not compact trash item named: " + escapedString(named.packed.entryPath) + " (" +
            std::strerror(errno) + ")");
    return false;
}

void BatchCommit::setSteps(CommitSteps steps)
{
    mSteps = std::move(steps);
}

std::vector<PassBatch::Packed> BatchCommit::keepUnchanged(std::vector<PassBatch::Packed> items)
{
    std::erase_if(items, [&](const PassBatch::Packed& item) {
        if (snapshotEntry(item.entryPath).sameAs(item.before))
            return false;
        logLine("Trash item named: " + escapedString(item.entryPath) +
                " changed while being compacted; it waits for the next pass");
        ++mSummary.changed;
        mWorkFolder.discard(item.workArchive);
        return true;
    });
    return items;
}

void BatchCommit::commit(const Settings& settings)
{
    if (mBatch.empty())
        return;
    // Held from the first sync to the last removal, so that a suspend or a
    // shutdown waits for the whole commit.
    const HeldStep step(*mStepGuard);
    if (!step) {
        dropBatch();
        return;
    }
    commitHeld(settings);
}

void BatchCommit::dropBatch()
{
    const std::vector<PassBatch::Packed> dropped = mBatch.take();
    logLine("A suspend or shutdown is announced: " + std::to_string(dropped.size()) +
            (dropped.size() == 1 ? " packed item waits" : " packed items wait") + " for the next pass");
    for (const auto& item : dropped)
        mWorkFolder.discard(item.workArchive);
}

void BatchCommit::commitHeld(const Settings& settings)
{
    std::vector<PassBatch::Packed> items = keepUnchanged(mBatch.take());
    if (items.empty())
        return;
    // The archives' data goes to the disk while they are still in the work
    // folder: a name in files/ never shows an archive that a power cut could
    // leave empty or partly written.
    std::vector<std::string> workArchives;
    for (const auto& item : items)
        workArchives.push_back(item.workArchive);
    if (const std::string failure = mSteps.makeDurable(workArchives); !failure.empty()) {
        std::vector<Placed> unnamed;
        for (auto& item : items)
            unnamed.push_back({std::move(item), {}, false, false});
        keepBatch(unnamed, "the archives could not be synced (" + escapedString(failure) + ")");
        return;
    }

    std::vector<Placed> placed;
    // What an earlier batch could not finish stays noted with this one.
    std::vector<removaljournal::Removal> removals = removaljournal::pending();
    const std::size_t carried = removals.size();
    for (const auto& item : items) {
        if (auto named = reserveName(item)) {
            removals.push_back({item.entryPath, named->archivePath, item.archiveInode, item.archiveSize});
            placed.push_back(std::move(*named));
            continue;
        }
        ++mSummary.failed;
        mWorkFolder.discard(item.workArchive);
    }
    if (placed.empty())
        return;
    // Noted before any archive takes its name: after a cut anywhere from here
    // on, the next pass finds each archive the batch may have placed, and
    // either finishes its item's removal or takes the archive back. So an
    // item is never packed twice.
    if (!mSteps.writeJournal(removals)) {
        keepBatch(placed, "the removal journal could not be written");
        return;
    }
    std::erase_if(placed, [&](Placed& named) {
        if (takeName(named))
            return false;
        ++mSummary.failed;
        takeBackArchive(named);
        return true;
    });
    if (placed.empty()) {
        endJournal(removals, carried);
        return;
    }
    std::vector<std::string> archivePaths;
    for (const auto& item : placed)
        archivePaths.push_back(item.archivePath);
    // No original goes before its archive's name and info could survive a power cut.
    // When that fails, the archives are taken back but the note stays: a cut
    // may still bring one back beside its item, and the next pass then
    // finishes the item's removal instead of packing it again.
    if (const std::string failure = mSteps.makeDurable(archivePaths); !failure.empty()) {
        keepBatch(placed, "the archives could not be synced (" + escapedString(failure) + ")");
        return;
    }
    std::vector<std::string> takenBack;
    mRemoval.during([&] {
        for (const auto& item : placed)
            if (!removeUnlessChanged(item, settings))
                takenBack.push_back(item.archivePath);
    });
    // Once the note is gone, an archive taken back from beside an item that
    // changed must not come back after a cut: the next pass would pack the
    // item a second time.
    if (!takenBack.empty() && !mSteps.makeDurable(takenBack).empty())
        return;
    endJournal(removals, carried);
}

void BatchCommit::endJournal(const std::vector<removaljournal::Removal>& removals, std::size_t carried)
{
    // An item whose info could not be removed after it (a failing disk)
    // stays noted: the next pass removes the info, which never stays
    // without its item.
    std::vector<removaljournal::Removal> unfinished;
    for (std::size_t at = 0; at < removals.size(); ++at) {
        const auto& removal = removals[at];
        if (anythingAt(removal.entryPath) || !trashinfo::infoExists(removal.entryPath))
            continue;
        if (at >= carried)
            logLine("The trash info of trash item named: " + escapedString(removal.entryPath) +
                    " could not be removed; the next pass removes it");
        unfinished.push_back(removal);
    }
    if (unfinished.empty() || !removaljournal::begin(unfinished))
        removaljournal::end();
}

void BatchCommit::keepBatch(const std::vector<Placed>& placed, const std::string& reason)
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

void BatchCommit::takeBackArchive(const Placed& placed)
{
    if (!placed.inPlace) {
        mWorkFolder.discard(placed.packed.workArchive);
        if (placed.infoWritten)
            trashinfo::removeArchiveInfo(placed.archivePath);
        return;
    }
    // Only the file this batch moved there: another program may have put its
    // own under the name since.
    struct stat info {};
    const bool ours = ::lstat(placed.archivePath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_ino == placed.packed.archiveInode;
    if (!ours || ::unlink(placed.archivePath.c_str()) != 0) {
        logLine("The archive " + escapedString(placed.archivePath) +
                " of trash item named: " + escapedString(placed.packed.entryPath) + " could not be taken back" +
                (ours ? std::string(" (") + std::strerror(errno) + ")" : std::string()));
        return;
    }
    if (placed.infoWritten)
        trashinfo::removeArchiveInfo(placed.archivePath);
}

bool BatchCommit::removeUnlessChanged(const Placed& placed, const Settings& settings)
{
    const PassBatch::Packed& item = placed.packed;
    // Looked at again after the sync, which may have taken seconds: what was
    // written into the item meanwhile is not in its archive.
    if (!snapshotEntry(item.entryPath).sameAs(item.before)) {
        logLine("Trash item named: " + escapedString(item.entryPath) +
                " changed while being compacted; it waits for the next pass");
        ++mSummary.changed;
        takeBackArchive(placed);
        return false;
    }
    // The archive's blocks once it is synced: what it takes for good.
    struct stat archive {};
    const std::uint64_t archiveDisk =
        ::lstat(placed.archivePath.c_str(), &archive) == 0 ? static_cast<std::uint64_t>(archive.st_blocks) * 512 : 0;
    countPacked({item.before.apparentSize, item.archiveSize, item.before.allocatedSize, archiveDisk},
                mRemoveItem(item.entryPath, settings));
    return true;
}

void BatchCommit::countPacked(const PackedSizes& sizes, bool removed)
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

} // namespace brellow
