#pragma once
// The packer of a pass: packs Trash items, several at once, into archives in a
// hidden work folder beside them, and at each batch's commit moves the
// archives to their free names and removes the items. It owns the running
// archivers (so that a cancel can end them) and the remainders of items that
// could not be removed completely.

#include "ChildProcess.h"
#include "Installation.h"
#include "PassBatch.h"
#include "RemovalJournal.h"
#include "RenameNoReplace.h"
#include "StepGuard.h"

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class PassProgress;
class ReportedRemoval;
struct PassSummary;
struct Settings;

// The steps of a batch's commit that write to the disk. The tests replace
// one to make it fail, or to act between two of them.
struct CommitSteps {
    // Empty when the archives are durable, else the reason.
    std::function<std::string(const std::vector<std::string>& archivePaths)> makeDurable = PassBatch::makeDurable;
    // Moves a finished archive to its name without replacing anything; false
    // with errno set when it failed.
    std::function<bool(const std::string& from, const std::string& to)> moveIntoPlace =
        [](const std::string& from, const std::string& to) { return renameNoReplace(AT_FDCWD, from, AT_FDCWD, to); };
    std::function<bool(const std::vector<removaljournal::Removal>&)> writeJournal =
        [](const std::vector<removaljournal::Removal>& removals) { return removaljournal::begin(removals); };
};

class ItemPacker {
public:
    // archiver packs (7za, or zip); cancelled is the pass's cancel flag.
    ItemPacker(Archiver archiver, const std::atomic<bool>& cancelled, PassSummary& summary,
               PassProgress& progress, ReportedRemoval& removal);
    ItemPacker(const ItemPacker&) = delete;
    ItemPacker& operator=(const ItemPacker&) = delete;

    const std::string& pathTo7zip() const { return mArchiver.path; }

    // Packs entries of a Trash folder as the pass's settings say (format,
    // already-compressed files, how many archivers at once, removal), up to
    // archiverCount() at once, the largest first, each into the folder's work
    // folder, and commits them in batches; an entry that cannot be packed now
    // is counted and left. At the
    // first look an entry still being written that settles within
    // kLongestSettleWait is neither counted nor left: it is named in the
    // answer, with the moment the last of them settles (nanoseconds since the
    // epoch), to be looked at again then.
    enum class Look { First, Again };
    struct Unsettled {
        std::vector<std::string> names;
        std::int64_t settledAtNs = 0;
    };
    Unsettled packEntries(const std::string& folder, const std::vector<std::string>& entryNames,
                          const Settings& settings, Look look = Look::First);
    static constexpr std::chrono::seconds kLongestSettleWait {3};
    // Waits until the moment given, or a cancel.
    void waitUntilSettled(std::int64_t settledAtNs);
    // How many archivers run at once: the processors this process may use,
    // or fewer when the settings say so.
    static unsigned archiverCount(const Settings& settings);
    // Makes the batch's archives durable, notes its removals, removes its
    // entries and drops the note. When one step fails every entry is kept and
    // the archives the batch placed are taken back, so that the next pass
    // packs each entry once; an entry that changed since it was packed is
    // kept and its archive taken back too.
    void commitBatch(const Settings& settings);
    void setCommitSteps(CommitSteps steps);
    // Each commit is a step a suspend must not cut; once one is announced,
    // a batch is dropped instead (its items wait for the next pass).
    void setStepGuard(StepGuard& guard) { mStepGuard = &guard; }
    // False when something of the entry is left after its removal.
    bool removeEntryAfterPacking(const std::string& entryPath, const Settings& settings);
    // Ends every running archiver (from any thread).
    void terminateArchiver();

    std::optional<std::string> uniqueFilename(const std::string& entryName, const std::string& folderPath,
                                              const std::string& extension);
    // The archiver command line for an entry and its archive.
    // With storeOnly the files are stored as they are, not compressed; with
    // oneThread the archiver uses one processor (when several run at once).
    std::vector<std::string> archiverArguments(const std::string& format, const std::string& archivePath,
                                               const std::string& entryPath, bool storeOnly = false,
                                               bool oneThread = false) const;

    // An entry whose tree changed less than this long ago is left for a later
    // pass: something may still be writing it.
    void setSettleTime(std::chrono::seconds settle) { mSettleTime = settle; }

    // The remainders are kept in the state folder (StateFiles.h) between passes.
    void loadRemainders();
    void saveRemainders();

    // The work folders the archiver writes into: a name beginning with "." is
    // never an item. Whether name in folder is one of this user's, and its
    // removal (false when something other than the archiver's files is in it).
    static bool isWorkFolder(const std::string& folder, const std::string& name);
    static bool removeWorkFolder(const std::string& workFolder);

private:
    // An entry ready for its archiver.
    struct Job {
        std::string entryPath;
        std::string workArchive;
        std::string extension;
        EntrySnapshot before;
        bool storeOnly = false;
        std::string ownName;  // the item's own name, as its trash info has it
    };
    // What the first look at an entry found: a job, the moment an entry still
    // being written settles, or nothing (the entry was counted and left).
    struct Prepared {
        std::optional<Job> job;
        std::optional<std::int64_t> settlesAt;
    };
    Prepared prepareEntry(const std::string& folder, const std::string& entryName, const Settings& settings,
                          Look look);
    void runJobs(const std::vector<Job>& jobs, const Settings& settings, Look look);
    // Adds a job whose archiver ended to the batch, or counts it as failed.
    void finishJob(const Job& job, const std::optional<ExitStatus>& status);
    bool cancelled() const { return mCancelled.load(); }
    // Runs the archiver, allowed to write only beneath workFolder.
    std::optional<ExitStatus> runArchiver(const std::vector<std::string>& arguments, const std::string& workFolder);
    bool moveArchiveIntoPlace(const std::string& workArchive, const std::string& entryPath,
                              const std::string& extension, const EntrySnapshot& original, std::string& archivePath);
    // Moves a batch item's archive to its free name once the entry is found
    // unchanged; its path, or nothing when the item waits for a later pass.
    std::optional<std::string> placeArchive(const PassBatch::Packed& item);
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
    // A batch item whose archive is at its name.
    struct Placed {
        PassBatch::Packed packed;
        std::string archivePath;
    };
    // Removes a placed archive that holds no item durably, and its info.
    void takeBackArchive(const Placed& placed);
    void keepBatch(const std::vector<Placed>& placed, const std::string& reason);
    // Drops the batch before anything of it was placed: its work archives go.
    void dropBatch();
    // Removes the entry once it is found as it was packed; else keeps it and
    // takes its archive back.
    void removeUnlessChanged(const Placed& placed, const Settings& settings);
    // The path for the next archive in the batch's work folder in folder
    // (made on first use); nothing, with errno set, when it cannot be made.
    std::optional<std::string> newWorkArchive(const std::string& folder, const std::string& extension);
    void discardWorkArchive(const std::string& workArchive);
    // Removes the batch's work folder once its archives are placed or discarded.
    void closeWorkFolder();
    static bool storesAsIs(const std::string& entryPath, const Settings& settings);

    Archiver mArchiver;
    const std::atomic<bool>& mCancelled;
    PassSummary& mSummary;
    PassProgress& mProgress;
    ReportedRemoval& mRemoval;
    std::chrono::seconds mSettleTime {2};
    CommitSteps mSteps;
    StepGuard* mStepGuard = &FreeSteps::instance();
    // What remained of entries that were packed but could not be removed
    // completely, by path: left alone while their snapshot stays the same.
    // Only the working pass touches it; each pass loads it from and saves it
    // to the state folder under the pass lock, so that it holds across
    // restarts and helpers.
    std::map<std::string, std::uint64_t> mRemainders;
    // Packed entries of the working pass whose removal waits for their batch.
    PassBatch mBatch;
    // The batch's work folder ("" until its first item) and how many archives
    // were written into it.
    std::string mWorkFolder;
    unsigned mWorkArchives = 0;
    std::vector<ChildProcess*> mTasks;  // the running archivers; guarded by mTaskLock
    std::mutex mTaskLock;
};

} // namespace brellow
