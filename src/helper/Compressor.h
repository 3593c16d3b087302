#pragma once
// The helper's scheduler: a one-shot timer armed from the settings, compaction
// passes on the helper's one pass thread (one working at a time), cancel and
// quit requests. A pass recovers what an interrupted one left, hands every entry of
// each Trash folder to the packer and every archive to expiry, then keeps the
// size limit; the scheduler owns those parts and the pass's summary and progress.

#include "ArchiveExpiry.h"
#include "DesktopNotices.h"
#include "ItemPacker.h"
#include "LimitKeeper.h"
#include "PassProgress.h"
#include "PassRecovery.h"
#include "PassThread.h"
#include "PassSummary.h"
#include "Removal.h"
#include "ReportedRemoval.h"
#include "RunLoop.h"
#include "Settings.h"
#include "StepGuard.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class NotificationPoster;

// What the pass thread is handed: the Trash folders to work on (found by the
// pass itself when discoverTrashFolders is set, so that a hung mount never
// blocks the main thread), and how many cancel requests came before the pass
// was asked for: only a later cancel ends it.
struct PassRequest {
    // Who asked: the user (or a test), the timer, or a nearly full volume.
    enum class Origin { User, Timer, LowSpace };

    PassRequest() = default;
    PassRequest(std::vector<std::string> folders) : trashPaths(std::move(folders)) {} // NOLINT: a list of folders

    std::vector<std::string> trashPaths;
    bool discoverTrashFolders = false;
    std::optional<std::uint64_t> cancelMark;
    Origin origin = Origin::User;
    // A LowSpace pass: the volume's name and its free bytes before the pass.
    std::string volume;
    std::uint64_t freeBefore = 0;
};

class Compressor {
public:
    using Clock = ArchiveExpiry::Clock;

    // The helper makes one and keeps it for its whole life; each test makes
    // its own. The archiver is looked up in programFolder, the settings domain
    // chosen by the marker there.
    Compressor(RunLoop& runLoop, NotificationPoster& poster, const std::string& programFolder);
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // The pass guard: set from the moment a pass is handed to the pass thread
    // until just before its READY, so only one works at a time.
    bool compressInProgress() const { return mCompressInProgress.load(); }
    void setCompressInProgress(bool value) { mCompressInProgress = value; }
    // A quit asked for while a pass works: the pass ends the process.
    bool shouldQuitWhenDone() const { return mQuitWhenDone.load(); }
    void setShouldQuitWhenDone(bool value) { mQuitWhenDone = value; }

    bool removeInProgress() const { return mReportedRemoval.inProgress(); }
    // Calls report with whether a pass is at work, under the lock the end of
    // a pass takes before its READY: a report that a pass works is always
    // followed by that pass's READY, never overtaken by it.
    void reportState(const std::function<void(bool passAtWork)>& report);

    void startTimer();
    // After a change of the settings: the timer follows its interval, and a
    // timed pass that waits for mains power runs when they now let it.
    void restartTimer();
    double getTimerSeconds();
    void HandleTimer(RunLoop::TimerId timer);
    void compactNow();
    void userDidCancel();
    // From the power source, on the main thread. While the machine runs on
    // battery a timed pass waits (unless the settings say otherwise), and a
    // timed pass at work stops between items as a cancel ends it; the first
    // change to mains power runs the pass that waited.
    void setOnBattery(bool onBattery);
    bool onBattery() const { return mOnBattery.load(); }
    // A suspend or shutdown is announced: the pass at work stops between
    // items as a cancel ends it, whoever asked for it.
    void stopForSleep();
    // The guard of the steps a suspend must not cut (a batch's commit);
    // without one every step may start. Set before the first pass.
    void setStepGuard(StepGuard& guard);
    // Where a pass's notice goes; none is shown without. Set before the first pass.
    void setNotices(DesktopNotices& notices) { mNotices = &notices; }
    void quitWhenDone();
    // Hands a pass to the pass thread, unless one is at work (or a quit is
    // pending): that pass's READY then answers the request, which posts
    // nothing. compactNow and the timer ask for the Trash folders found when
    // the pass starts; tests name theirs.
    // False when the request was not taken (a pass works, a quit is pending,
    // no thread).
    bool requestPass(PassRequest request);
    // Runs a pass on the calling thread unless one is at work or a quit is
    // pending (false then, and nothing is posted). For the tests.
    bool runPassNow(PassRequest request);

    // The work of one Trash folder as the pass's settings say: archives go to
    // expiry, other entries (but hidden ones) to the packer, committed in
    // batches. Without settings given, a snapshot of those stored now.
    void compressThisTrash(const std::string& trashPath);
    void compressThisTrash(const std::string& trashPath, const Settings& settings);
    // The settings as stored now, for one pass: what cannot be used as
    // stored is logged once.
    Settings passSettings();

    // What the last pass did (read it once the pass has ended).
    const PassSummary& lastPassSummary() const { return mSummary; }
    PassProgress& progress() { return mProgress; }
    // The packer of the passes' items.
    ItemPacker& packer() { return mPacker; }
    // The expiry of old archives.
    ArchiveExpiry& expiry() { return mExpiry; }
    // The recovery from interrupted passes.
    PassRecovery& recovery() { return mRecovery; }
    const std::string& appID() const { return mAppID; }
    // For the tests: how the removal tools run.
    void setRemovalRunner(Removal::ToolRunner runner);
    // For the tests: how the pass thread is started.
    void setThreadStarter(PassThread::ThreadStarter starter) { mPassThread.setThreadStarter(std::move(starter)); }
    double currentTimerValue();
    bool timerArmed();

private:
    // Arms the timer from the settings; the caller holds mTimerLock.
    void armTimer();
    static PassRequest discoveredFolders(PassRequest::Origin origin = PassRequest::Origin::User);
    // Whether a timed pass is to wait now: on battery, and the settings do
    // not let it run there.
    bool timedPassWaits();
    // Ends the pass at work between items, as a cancel does, without
    // counting as the user's cancel.
    void stopPass();
    // Takes the pass guard unless a pass holds it or a quit is pending.
    bool takePassGuard();
    // One pass, on the pass thread, with the guard taken: COMPACTING first,
    // READY last.
    void HandleCompressThread(PassRequest request);
    // Gives the guard back, re-arms the timer, reports READY, and ends the
    // process when a quit waited for the pass.
    void endPass();
    void runPass(const PassRequest& request);
    // What the pass did that is worth a word to the user, if anything.
    std::optional<PassNotice> noticeOf(const PassRequest& request);
    // Shows the summary's notice, unless notices are off.
    void tellUser(const Settings& settings);
    bool cancelled() const { return mUserDidCancel.load(); }
    void writeSummary();
    void beginProgress(const std::vector<std::string>& trashPaths, const Settings& settings);

    NotificationPoster& mNC;
    RunLoop& mRunLoop;
    std::optional<RunLoop::TimerId> mTimer;
    double mCurrentTimerValue = -1.0;
    std::string mAppID; // before mRemoval, which is built for it
    Removal mRemoval;
    // Set by a cancel, cleared when a pass starts; a cancel that comes after
    // a pass was requested but before it started still ends it.
    std::atomic<bool> mUserDidCancel {false};
    std::atomic<bool> mCompressInProgress {false};
    std::atomic<bool> mQuitWhenDone {false};
    std::atomic<std::uint64_t> mCancelRequests {0};
    std::atomic<bool> mOnBattery {false};
    // A timed pass waited for mains power, or was stopped by the change to battery.
    std::atomic<bool> mTimedPassWaiting {false};
    // Who asked for the pass at work (User when none works).
    std::atomic<PassRequest::Origin> mWorkingOrigin {PassRequest::Origin::User};
    StepGuard* mStepGuard = &FreeSteps::instance();
    DesktopNotices* mNotices = nullptr;
    PassProgress mProgress;
    // What the working pass did so far; written to the last-pass summary
    // when it ends. Only the working pass touches it.
    PassSummary mSummary;
    ReportedRemoval mReportedRemoval; // runs mRemoval between the start and end reports
    ItemPacker mPacker;
    ArchiveExpiry mExpiry;
    PassRecovery mRecovery;
    LimitKeeper mLimit;

    std::mutex mTimerLock;
    // Makes a quit request, the start and end of a pass, and the answers
    // about the state exclusive.
    std::mutex mQuitLock;
    // Last: joined before the parts its passes use are destroyed.
    PassThread mPassThread;
};

} // namespace brellow
