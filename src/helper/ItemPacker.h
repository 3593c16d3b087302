#pragma once
// The packer of a pass: looks at Trash items, packs them, several at once,
// into archives in a hidden work folder beside them, and at each batch's
// commit moves the archives to their free names and removes the items. It
// composes the work folder (PackingWorkFolder), the running archivers
// (Archivers, so that a cancel can end them) and the batch commit
// (BatchCommit), and keeps the remainders of items that could not be removed
// completely.

#include "Archivers.h"
#include "BatchCommit.h"
#include "ChildProcess.h"
#include "EntrySnapshot.h"
#include "Installation.h"
#include "PackingWorkFolder.h"
#include "StepGuard.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brellow {

class PassProgress;
class ReportedRemoval;
struct PassSummary;
struct Settings;

class ItemPacker {
public:
    // archiver packs (7za, or zip); cancelled is the pass's cancel flag.
    ItemPacker(Archiver archiver, const std::atomic<bool>& cancelled, PassSummary& summary, PassProgress& progress,
               ReportedRemoval& removal);
    ItemPacker(const ItemPacker&) = delete;
    ItemPacker& operator=(const ItemPacker&) = delete;

    const std::string& pathTo7zip() const { return mArchivers.archiver().path; }
    const Archiver& archiver() const { return mArchivers.archiver(); }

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
    // How many archivers run at once (Archivers::count).
    static unsigned archiverCount(const Settings& settings) { return Archivers::count(settings); }
    // Syncs the batch's archives in the work folder, writes their infos,
    // notes the batch in the journal, moves the archives to their names,
    // syncs those, removes the entries and drops the note. When one step
    // fails every entry is kept and the archives the batch placed are taken
    // back, so that the next pass packs each entry once; an entry that
    // changed since it was packed is kept and its archive taken back too.
    void commitBatch(const Settings& settings) { mCommit.commit(settings); }
    void setCommitSteps(CommitSteps steps) { mCommit.setSteps(std::move(steps)); }
    // Each commit is a step a suspend must not cut; once one is announced,
    // a batch is dropped instead (its items wait for the next pass).
    void setStepGuard(StepGuard& guard) { mCommit.setStepGuard(guard); }
    // False when something of the entry is left after its removal.
    bool removeEntryAfterPacking(const std::string& entryPath, const Settings& settings);
    // Ends every running archiver (from any thread).
    void terminateArchiver() { mArchivers.terminate(); }
    Archivers& archivers() { return mArchivers; }

    std::optional<std::string> uniqueFilename(const std::string& entryName, const std::string& folderPath,
                                              const std::string& extension);
    // The archiver command line for an entry and its archive (Archivers::arguments).
    std::vector<std::string> archiverArguments(const std::string& format, const std::string& archivePath,
                                               const std::string& entryPath, bool storeOnly = false,
                                               bool oneThread = false) const
    {
        return mArchivers.arguments(format, archivePath, entryPath, storeOnly, oneThread);
    }

    // An entry whose tree changed less than this long ago is left for a later
    // pass: something may still be writing it.
    void setSettleTime(std::chrono::seconds settle) { mSettleTime = settle; }

    // Leaves the entry alone for the rest of the pass: its removal is noted
    // and undecided (see PassRecovery).
    void holdBack(const std::string& entryPath) { mHeldBack.insert(entryPath); }

    // The remainders are kept in the state folder (StateFiles.h) between
    // passes; loading them starts a pass, which holds nothing back yet.
    void loadRemainders();
    void saveRemainders();

private:
    // An entry ready for its archiver.
    struct Job {
        std::string entryPath;
        std::string workArchive;
        std::string extension;
        EntrySnapshot before;
        bool storeOnly = false;
        std::string ownName; // the item's own name, as its trash info has it
    };
    // What the first look at an entry found: a job, the moment an entry still
    // being written settles, or nothing (the entry was counted and left).
    struct Prepared {
        std::optional<Job> job;
        std::optional<std::int64_t> settlesAt;
    };
    Prepared prepareEntry(const std::string& folder, const std::string& entryName, const Settings& settings, Look look);
    void runJobs(const std::vector<Job>& jobs, const Settings& settings, Look look);
    // Adds a job whose archiver ended to the batch, or counts it as failed.
    void finishJob(const Job& job, const std::optional<ExitStatus>& status);
    bool cancelled() const { return mCancelled.load(); }
    static bool storesAsIs(const std::string& entryPath, const Settings& settings);

    Archivers mArchivers;
    const std::atomic<bool>& mCancelled;
    PassSummary& mSummary;
    PassProgress& mProgress;
    ReportedRemoval& mRemoval;
    std::chrono::seconds mSettleTime {2};
    // What remained of entries that were packed but could not be removed
    // completely, by path: left alone while their snapshot stays the same.
    // Only the working pass touches it; each pass loads it from and saves it
    // to the state folder under the pass lock, so that it holds across
    // restarts and helpers.
    std::map<std::string, std::uint64_t> mRemainders;
    std::set<std::string> mHeldBack; // by path, for the working pass
    PackingWorkFolder mWorkFolder;
    // Packed entries of the working pass whose removal waits for their batch.
    BatchCommit mCommit;
};

} // namespace brellow
