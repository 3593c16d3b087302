#pragma once
// The helper's scheduler: a one-shot timer armed from the settings, compaction
// passes on detached worker threads (one working at a time), cancel and quit
// requests. A pass packs every entry of each Trash folder into an archive and
// expires old archives.

#include "ChildProcess.h"
#include "PassBatch.h"
#include "PassProgress.h"
#include "PassSummary.h"
#include "RemovalJournal.h"
#include "RunLoop.h"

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

class NotificationPoster;
class RunLoop;
class SharedUtilities;

// What a worker thread is handed: the Trash folders to work on (found by the
// worker itself when discoverTrashFolders is set, so that a hung mount never
// blocks the main thread), and how many cancel requests came before the pass
// was asked for: only a later cancel ends it.
struct PassRequest {
    PassRequest() = default;
    PassRequest(std::vector<std::string> folders) : trashPaths(std::move(folders)) {}  // NOLINT: a list of folders

    std::vector<std::string> trashPaths;
    bool discoverTrashFolders = false;
    std::optional<std::uint64_t> cancelMark;
};

class Compressor {
public:
    using Clock = std::chrono::system_clock;

    // The helper makes one and keeps it for its whole life; each test makes
    // its own. The archiver is looked up in programFolder, the settings domain
    // chosen by the marker there.
    Compressor(RunLoop& runLoop, NotificationPoster& poster, const std::string& programFolder);
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The pass guard: set while a pass works, so only one works at a time.
    bool compressInProgress() const { return mCompressInProgress.load(); }
    void setCompressInProgress(bool value) { mCompressInProgress = value; }
    // A quit asked for while a pass works: the pass ends the process.
    bool shouldQuitWhenDone() const { return mQuitWhenDone.load(); }
    void setShouldQuitWhenDone(bool value) { mQuitWhenDone = value; }

    bool removeInProgress() const { return mRemovingItems.load(); }

    void startTimer();
    void restartTimer();
    double getTimerSeconds();
    void HandleTimer(RunLoop::TimerId timer);
    void compactNow();
    void userDidCancel();
    void quitWhenDone();
    void HandleCompressThread(PassRequest request);

    // The work of one Trash folder.
    void compressThisTrash(const std::string& trashPath);
    std::optional<std::string> uniqueFilename(const std::string& entryName, const std::string& folderPath,
                                              const std::string& extension);
    std::optional<Clock::time_point> getRemovalDate();
    // The same, counted back from a given moment.
    std::optional<Clock::time_point> getRemovalDate(Clock::time_point now);
    void removeArchive(const std::string& archivePath, std::optional<Clock::time_point> forDate);

    // Clears what an interrupted pass left in a Trash folder: its temporary
    // archives, and trash info whose item is gone (unless written recently).
    void clearLeftovers(const std::string& trashPath);

    // An entry whose tree changed less than this long ago is left for a later
    // pass: something may still be writing it.
    void setSettleTime(std::chrono::seconds settle) { mSettleTime = settle; }
    static constexpr std::chrono::minutes kOrphanInfoAge {5};

    // The archiver command line for an entry and its archive.
    // With storeOnly the files are stored as they are, not compressed.
    std::vector<std::string> archiverArguments(const std::string& format, const std::string& archivePath,
                                               const std::string& entryPath, bool storeOnly = false) const;

    // What the last pass did (read it once the pass has ended).
    const PassSummary& lastPassSummary() const { return mSummary; }
    PassProgress& progress() { return mProgress; }

    const std::string& pathTo7zip() const { return mPathTo7zip; }
    const std::string& appID() const { return mAppID; }
    double currentTimerValue();
    bool timerArmed();

private:
    // Arms the timer from the settings; the caller holds mTimerLock.
    void armTimer();
    void startPass(PassRequest request);
    void runPass(const std::vector<std::string>& trashPaths);
    bool cancelled() const { return mUserDidCancel.load(); }
    std::optional<ExitStatus> removeReportingProgress(const std::string& path);
    // Runs removals between the start-remove and end-remove reports.
    void reportingRemoval(const std::function<void()>& removals);
    void packEntry(const std::string& folder, const std::string& entryName, const std::string& format);
    std::optional<ExitStatus> runArchiver(const std::vector<std::string>& arguments);
    bool moveArchiveIntoPlace(const std::string& workArchive, const std::string& entryPath,
                              const std::string& extension, std::uint64_t originalSize, std::string& archivePath);
    // Makes the batch's archives durable, notes its removals, removes its
    // entries and drops the note; or keeps every entry when one step fails.
    void commitBatch();
    // Moves a batch item's archive to its free name once the entry is found
    // unchanged; its path, or nothing when the item waits for a later pass.
    std::optional<std::string> placeArchive(const PassBatch::Packed& item);
    // False when something of the entry is left after its removal.
    bool removeEntryAfterPacking(const std::string& entryPath);
    // Adds a committed item to the pass's summary.
    void countPacked(const removaljournal::Removal& removal, std::uint64_t itemSize, bool removed);
    void finishInterruptedRemoval();
    void loadRemainders();
    void saveRemainders();
    void writeSummary();
    void discardWork(const std::string& workFolder);
    void beginProgress(const std::vector<std::string>& trashPaths);
    void keepWithinLimit(const std::vector<std::string>& trashPaths);
    bool storesAsIs(const std::string& entryPath);

    NotificationPoster& mNC;
    std::string mPathTo7zip;
    RunLoop& mRunLoop;
    std::optional<RunLoop::TimerId> mTimer;
    double mCurrentTimerValue = -1.0;
    std::string mAppID;  // before mSharedUtilities, which is obtained for it
    SharedUtilities& mSharedUtilities;
    // Set by a cancel, cleared when a pass starts; a cancel that comes after
    // a pass was requested but before it started still ends it.
    std::atomic<bool> mUserDidCancel{false};
    std::atomic<bool> mCompressInProgress{false};
    std::atomic<bool> mQuitWhenDone{false};
    std::atomic<std::uint64_t> mCancelRequests{0};
    std::atomic<bool> mRemovingItems{false};
    ChildProcess* mTask = nullptr;  // the running archiver; guarded by mTaskLock
    std::chrono::seconds mSettleTime {2};
    // What remained of entries that were packed but could not be removed
    // completely, by path: left alone while their snapshot stays the same.
    // Only the working pass touches it; each pass loads it from and saves it
    // to the user's cache folder under the pass lock, so that it holds across
    // restarts and helpers.
    std::map<std::string, std::uint64_t> mRemainders;
    PassProgress mProgress;
    // What the working pass did so far; written to the last-pass summary
    // when it ends. Only the working pass touches it.
    PassSummary mSummary;
    // Packed entries of the working pass whose removal waits for their batch.
    PassBatch mBatch;

    std::mutex mTimerLock;
    std::mutex mTaskLock;
    // Makes a quit request and the start and end of a pass exclusive.
    std::mutex mQuitLock;
};

} // namespace brellow
