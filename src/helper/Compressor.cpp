// The scheduler: timer, passes on the pass thread, cancel and quit.

#include "Compressor.h"

#include "AnythingAt.h"

#include "ControlNotifications.h"
#include "Edition.h"
#include "FolderListing.h"
#include "FreeSpaceWatch.h"
#include "Installation.h"
#include "Log.h"
#include "MyExtensions.h"
#include "PackingWorkFolder.h"
#include "PassLock.h"
#include "SecureRemovalName.h"
#include "TrashInfo.h"
#include "StateFiles.h"
#include "TrashDiscovery.h"
#include "TrashPlatform.h"
#include "Xdg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace brellow {

Compressor::Compressor(RunLoop& runLoop, NotificationPoster& poster, const std::string& programFolder)
    : mNC(poster)
    , mRunLoop(runLoop)
    , mAppID(appIDForFolder(programFolder))
    // The secure-removal tool is Brellow's own, installed beside the helper.
    , mRemoval(mAppID, Installation(programFolder).secureRemover().string())
    , mProgress(runLoop, poster)
    , mReportedRemoval(poster, mRemoval)
    , mPacker(Installation(programFolder).archiver(), mUserDidCancel, mSummary, mProgress, mReportedRemoval)
    , mExpiry(mSummary, mProgress, mReportedRemoval)
    , mRecovery(mPacker, mReportedRemoval)
    , mLimit(mUserDidCancel, mSummary, mProgress, mReportedRemoval)
{
}

void Compressor::setStepGuard(StepGuard& guard)
{
    mStepGuard = &guard;
    mPacker.setStepGuard(guard);
}

void Compressor::setRemovalRunner(Removal::ToolRunner runner)
{
    mRemoval = Removal(mAppID, mRemoval.secureRemoveTool(), std::move(runner));
}

double Compressor::getTimerSeconds()
{
    return Settings::forAppID(mAppID).timerSeconds();
}

Settings Compressor::passSettings()
{
    Settings settings = Settings::forAppID(mAppID);
    for (const std::string& problem : settings.problems)
        logLine(problem);
    return settings;
}

void Compressor::startTimer()
{
    std::lock_guard lock(mTimerLock);
    armTimer();
}

void Compressor::armTimer()
{
    if (mTimer) {
        mRunLoop.cancelTimer(*mTimer);
        mTimer.reset();
    }
    mCurrentTimerValue = getTimerSeconds();
    // A negative interval would fire at once, and every pass would re-arm it
    // at once: a helper busy forever. Like 0, it arms nothing.
    if (!(mCurrentTimerValue > 0.0))
        return;
    mTimer = mRunLoop.scheduleTimer(mCurrentTimerValue, [this](RunLoop::TimerId timer) { HandleTimer(timer); });
}

void Compressor::restartTimer()
{
    {
        std::lock_guard lock(mTimerLock);
        const double seconds = getTimerSeconds();
        if (seconds != mCurrentTimerValue)
            armTimer();
    }
    // "Also compact on battery" ticked while a timed pass waits: it runs now.
    if (mTimedPassWaiting.load() && !timedPassWaits() && mTimedPassWaiting.exchange(false)) {
        logLine("The timed compaction pass that waited runs now");
        requestPass(discoveredFolders(PassRequest::Origin::Timer));
    }
}

double Compressor::currentTimerValue()
{
    std::lock_guard lock(mTimerLock);
    return mCurrentTimerValue;
}

bool Compressor::timerArmed()
{
    std::lock_guard lock(mTimerLock);
    return mTimer.has_value();
}

void Compressor::HandleTimer(RunLoop::TimerId timer)
{
    {
        std::lock_guard lock(mTimerLock);
        // A timer disarmed while its firing was already on its way is spent.
        if (mTimer != timer)
            return;
        mTimer.reset();
    }
    // The pass waits unarmed: the change to mains power runs it, and its end
    // arms the timer again.
    if (timedPassWaits()) {
        if (!mTimedPassWaiting.exchange(true))
            logLine("The computer runs on battery: the timed compaction pass waits for mains power");
        return;
    }
    requestPass(discoveredFolders(PassRequest::Origin::Timer));
}

void Compressor::compactNow()
{
    requestPass(discoveredFolders());
}

PassRequest Compressor::discoveredFolders(PassRequest::Origin origin)
{
    // The Trash folders are looked up by the pass: a hung mount must never
    // block the main thread, which answers the commands.
    PassRequest request;
    request.discoverTrashFolders = true;
    request.origin = origin;
    return request;
}

bool Compressor::timedPassWaits()
{
    return mOnBattery.load() && !Settings::forAppID(mAppID).compactOnBattery;
}

void Compressor::setOnBattery(bool onBattery)
{
    if (mOnBattery.exchange(onBattery) == onBattery)
        return;
    if (!onBattery) {
        logLine("The computer runs on mains power");
        if (mTimedPassWaiting.exchange(false)) {
            logLine("The timed compaction pass that waited runs now");
            requestPass(discoveredFolders(PassRequest::Origin::Timer));
        }
        return;
    }
    logLine("The computer runs on battery");
    // Read after the flag went up: a timed pass that starts now sees the flag.
    if (mWorkingOrigin.load() == PassRequest::Origin::Timer && timedPassWaits()) {
        logLine("The timed compaction pass stops: it goes on when the computer runs on mains power");
        mTimedPassWaiting = true;
        stopPass();
    }
}

void Compressor::stopForSleep()
{
    if (!compressInProgress())
        return;
    logLine("A suspend or shutdown is announced: the compaction pass stops");
    stopPass();
}

void Compressor::stopPass()
{
    mUserDidCancel = true;
    mPacker.terminateArchiver();
}

bool Compressor::takePassGuard()
{
    // Once a quit is pending no new pass starts.
    std::lock_guard lock(mQuitLock);
    bool idle = false;
    return !shouldQuitWhenDone() && mCompressInProgress.compare_exchange_strong(idle, true);
}

bool Compressor::requestPass(PassRequest request)
{
    // A pass at work answers this request with its own READY.
    if (!takePassGuard())
        return false;
    request.cancelMark = mCancelRequests.load();
    if (mPassThread.run([this, request = std::move(request)]() mutable { HandleCompressThread(std::move(request)); }))
        return true;
    // No thread for the pass: it ends before it began, and the next request
    // or the timer tries again.
    endPass();
    return false;
}

bool Compressor::runPassNow(PassRequest request)
{
    if (!takePassGuard())
        return false;
    HandleCompressThread(std::move(request));
    return true;
}

void Compressor::userDidCancel()
{
    // Counted before the flag goes up, so a pass that is starting right now
    // either sees the count or has its cleared flag set again.
    ++mCancelRequests;
    mUserDidCancel = true;
    mPacker.terminateArchiver();
}

void Compressor::quitWhenDone()
{
    // Under the quit lock no pass starts or ends meanwhile: either one is
    // working and will end the process, or none is and the process ends now.
    std::lock_guard lock(mQuitLock);
    setShouldQuitWhenDone(true);
    if (!compressInProgress())
        mRunLoop.exitProcess();
}

void Compressor::reportState(const std::function<void(bool passAtWork)>& report)
{
    std::lock_guard lock(mQuitLock);
    report(compressInProgress());
}

void Compressor::HandleCompressThread(PassRequest request)
{
    mNC.post(notify::kDStatus, status::kCompacting);
    mWorkingOrigin = request.origin;
    // A cancel ends the pass it was meant for and no other: one given
    // before this pass was asked for is forgotten.
    mUserDidCancel = false;
    if (mCancelRequests.load() != request.cancelMark.value_or(mCancelRequests.load()))
        mUserDidCancel = true;
    // Read after the origin is set and the flag cleared: a change to battery
    // or an announced suspend either sees this pass or is seen here.
    if (request.origin == PassRequest::Origin::Timer && timedPassWaits()) {
        logLine("The computer runs on battery: the timed compaction pass waits for mains power");
        mTimedPassWaiting = true;
        mUserDidCancel = true;
    }
    if (mStepGuard->stepsRefused()) {
        logLine("A suspend or shutdown is announced: the compaction pass waits");
        mUserDidCancel = true;
    }
    if (request.discoverTrashFolders)
        request.trashPaths = findTrashFolders();
    runPass(request);
    mWorkingOrigin = PassRequest::Origin::User;
    endPass();
}

void Compressor::endPass()
{
    // Decided as the guard goes: a pass that starts after this point must
    // not be ended by this one. The guard goes before the READY, so that a
    // request that comes after the READY is never taken for this pass's.
    bool endProcess = false;
    {
        std::lock_guard lock(mQuitLock);
        setCompressInProgress(false);
        endProcess = shouldQuitWhenDone();
    }
    startTimer();
    mNC.post(notify::kDStatus, status::kReady);
    if (endProcess)
        mRunLoop.exitProcess();
}

void Compressor::runPass(const PassRequest& request)
{
    const std::vector<std::string>& trashPaths = request.trashPaths;
    // One pass at a time per user, also across helpers and the children of a
    // killed one; a quit or cancel gives up the wait.
    PassLock lock;
    const bool locked = lock.acquire([this] { return cancelled() || shouldQuitWhenDone(); },
                                     [] { logLine("Waiting for another compaction pass to finish"); });
    if (!locked)
        return;
    // One snapshot of the settings for the whole pass.
    const Settings settings = passSettings();
    mSummary = PassSummary {};
    mSummary.diskItems = 0;
    mSummary.diskArchives = 0;
    mSummary.started = summaryTimestamp(std::time(nullptr));
    statefiles::clearLeftovers();
    mPacker.loadRemainders();
    mRecovery.finishInterruptedRemoval(settings);
    beginProgress(trashPaths, settings);
    for (const auto& trashPath : trashPaths) {
        mRecovery.clearLeftovers(trashPath, settings);
        compressThisTrash(trashPath, settings);
        if (cancelled())
            break;
    }
    if (!cancelled())
        mLimit.keepWithinLimit(trashPaths, settings);
    mProgress.end();
    mPacker.saveRemainders();
    // The summary carries the notice whether or not it is shown: the window
    // says the same on its information line.
    mSummary.notice = noticeOf(request);
    writeSummary();
    tellUser(settings);
}

void Compressor::tellUser(const Settings& settings)
{
    if (!mNotices || !settings.notify || !mSummary.notice)
        return;
    logLine(noticeLogLine(*mSummary.notice));
    mNotices->show(*mSummary.notice);
}

std::optional<PassNotice> Compressor::noticeOf(const PassRequest& request)
{
    PassFindings findings;
    if (mSummary.failed > 0) {
        if (const std::string archiver = mPacker.pathTo7zip(); ::access(archiver.c_str(), X_OK) != 0)
            findings.missingArchiver = archiver;
        const std::string homeTrash = trash::homeTrashFolder(xdg::dataHome()).value_or("");
        for (const std::string& trashPath : request.trashPaths) {
            const auto space = volumeSpace(trashPath);
            if (space && isNearlyFull(*space)) {
                findings.nearlyFullVolume = volumeName(trashPath, homeTrash);
                break;
            }
        }
    }
    if (request.origin == PassRequest::Origin::LowSpace && !request.trashPaths.empty()) {
        findings.lowSpaceVolume = request.volume;
        const auto space = volumeSpace(request.trashPaths.front());
        if (space && space->freeBytes > request.freeBefore)
            findings.freedBytes = space->freeBytes - request.freeBefore;
    }
    return passNotice(mSummary, findings);
}

void Compressor::compressThisTrash(const std::string& trashPath)
{
    compressThisTrash(trashPath, passSettings());
}

void Compressor::compressThisTrash(const std::string& trashPath, const Settings& settings)
{
    const auto now = Clock::now();
    const auto names = folderEntryNames(trashPath);
    if (!names)
        return;

    std::vector<std::string> entries;
    for (const auto& name : *names) {
        if (isArchiveName(name)) {
            const std::string path = joinPath(trashPath, name);
            mExpiry.removeArchive(path, settings, now);
            // An archive Brellow did not make stays as the user trashed it.
            if (anythingAt(path) && !trashinfo::originalSizeOfItem(path))
                ++mSummary.ownArchives;
        } else if (name[0] != '.') {
            entries.push_back(name);
        } else if (!PackingWorkFolder::isWorkFolder(trashPath, name) && !isSecureRemovalName(name)) {
            // Never packed: a name beginning with "." is not taken for an item.
            ++mSummary.hidden;
        }
        if (cancelled())
            return;
    }
    // Entries still being written that settle soon: a pass asked for right
    // after trashing packs them once they have settled.
    ItemPacker::Unsettled unsettled = mPacker.packEntries(trashPath, entries, settings);
    if (unsettled.names.empty() || cancelled())
        return;
    mPacker.waitUntilSettled(unsettled.settledAtNs);
    if (!cancelled())
        mPacker.packEntries(trashPath, unsettled.names, settings, ItemPacker::Look::Again);
}

void Compressor::writeSummary()
{
    mSummary.finished = summaryTimestamp(std::time(nullptr));
    mSummary.cancelled = cancelled();
    if (!writePassSummary(mSummary))
        logLine("Cannot write the last pass's summary " + escapedString(passSummaryPath().string()));
}

void Compressor::beginProgress(const std::vector<std::string>& trashPaths, const Settings& settings)
{
    mProgress.begin();
    const PassWork work = countPassWork(trashPaths, settings, Clock::now());
    mProgress.setTotal(progress::kPack, work.items);
    mProgress.setTotal(progress::kExpire, work.oldArchives);
}

} // namespace brellow
