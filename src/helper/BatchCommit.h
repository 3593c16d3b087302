#pragma once
// The commit of a batch of packed items: each archive's data made durable in
// the work folder, a free name chosen and the archive's info written there,
// the batch noted in the removal journal, the archives placed under their
// names and those made durable, the items removed and the note dropped; and,
// when a step fails or an item changed meanwhile, its archive taken back.
// The whole commit is one step that a suspend or a shutdown waits for.

#include "PassBatch.h"
#include "RemovalJournal.h"
#include "RenameNoReplace.h"
#include "StepGuard.h"

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class ReportedRemoval;
class PackingWorkFolder;
struct PassSummary;
struct Settings;

// The steps of a batch's commit that write to the disk. The tests replace
// one to make it fail, or to act between two of them.
struct CommitSteps {
    // Empty when what lies in the archives' folders is durable, else the
    // reason; used for the work folder's archives, then for their names.
    std::function<std::string(const std::vector<std::string>& archivePaths)> makeDurable = PassBatch::makeDurable;
    // Moves a finished archive to its name without replacing anything; false
    // with errno set when it failed.
    std::function<bool(const std::string& from, const std::string& to)> moveIntoPlace =
        [](const std::string& from, const std::string& to) { return renameNoReplace(AT_FDCWD, from, AT_FDCWD, to); };
    std::function<bool(const std::vector<removaljournal::Removal>&)> writeJournal =
        [](const std::vector<removaljournal::Removal>& removals) { return removaljournal::begin(removals); };
};

class BatchCommit {
public:
    // A free name for an entry's archive in folder; nothing when all are taken.
    using FreeName = std::function<std::optional<std::string>(const std::string& entryName, const std::string& folder,
                                                              const std::string& extension)>;
    // Removes a packed entry; false when something of it is left.
    using RemoveItem = std::function<bool(const std::string& entryPath, const Settings& settings)>;

    BatchCommit(PassSummary& summary, ReportedRemoval& removal, PackingWorkFolder& workFolder, FreeName freeName,
                RemoveItem removeItem);
    BatchCommit(const BatchCommit&) = delete;
    BatchCommit& operator=(const BatchCommit&) = delete;

    void add(PassBatch::Packed packed) { mBatch.add(std::move(packed)); }
    bool full() const { return mBatch.full(); }
    // Commits the items added since the last commit (see ItemPacker::commitBatch),
    // held by the step guard from the first sync to the last removal; once a
    // suspend or shutdown is announced the batch is dropped instead.
    void commit(const Settings& settings);
    void setSteps(CommitSteps steps);
    void setStepGuard(StepGuard& guard) { mStepGuard = &guard; }

private:
    // A batch item and the name its archive takes: its info written (when
    // the item has one), then the archive moved there.
    struct Placed {
        PassBatch::Packed packed;
        std::string archivePath;
        bool infoWritten = false; // by this batch, so that only that info is ever taken back
        bool inPlace = false;     // the archive has left the work folder
    };
    // The batch's items found unchanged since they were packed; the others'
    // archives are discarded.
    std::vector<PassBatch::Packed> keepUnchanged(std::vector<PassBatch::Packed> items);
    // The commit itself, while its step is held.
    void commitHeld(const Settings& settings);
    // Drops the batch before anything of it was placed: its work archives go.
    void dropBatch();
    // Chooses a free name for an item's archive and writes the archive's info
    // there; nothing when no name could be had.
    std::optional<Placed> reserveName(const PassBatch::Packed& item);
    bool takeName(Placed& named);
    // An item's size and its archive's, as found when it was packed, and
    // the disk space (allocated blocks) of each.
    struct PackedSizes {
        std::uint64_t item = 0;
        std::uint64_t archive = 0;
        std::uint64_t itemDisk = 0;
        std::uint64_t archiveDisk = 0;
    };
    // Adds a committed item to the pass's summary.
    void countPacked(const PackedSizes& sizes, bool removed);
    // Drops the journal once every noted item and its info are gone; what is
    // left stays noted for the next pass. The first carried removals were
    // noted by an earlier batch, which said so already.
    void endJournal(const std::vector<removaljournal::Removal>& removals, std::size_t carried);
    // Removes an archive that holds no item durably (from its name or from the
    // work folder) and the info written for it.
    void takeBackArchive(const Placed& placed);
    void keepBatch(const std::vector<Placed>& placed, const std::string& reason);
    // Removes the entry once it is found as it was packed; else keeps it and
    // takes its archive back (false).
    bool removeUnlessChanged(const Placed& placed, const Settings& settings);

    PassSummary& mSummary;
    ReportedRemoval& mRemoval;
    PackingWorkFolder& mWorkFolder;
    FreeName mFreeName;
    RemoveItem mRemoveItem;
    CommitSteps mSteps;
    StepGuard* mStepGuard = &FreeSteps::instance();
    PassBatch mBatch; // packed entries whose removal waits for the commit
};

} // namespace brellow
