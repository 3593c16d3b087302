#include "PassProgress.h"

#include "ArchiveExpiry.h"
#include "ControlNotifications.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "RunLoop.h"

namespace brellow {

PassProgress::PassProgress(RunLoop& runLoop, NotificationPoster& poster) : mRunLoop(runLoop), mNC(poster) {}

void PassProgress::begin()
{
    std::lock_guard lock(mLock);
    ++mPass;
    mPhases.clear();
    mWaiting.reset();
    mTimerArmed = false;
}

void PassProgress::setTotal(const char* phase, std::uint64_t total)
{
    std::lock_guard lock(mLock);
    ProgressReport& report = mPhases[phase];
    report.phase = phase;
    report.total = total;
}

void PassProgress::step(const char* phase, const std::string& itemPath)
{
    std::lock_guard lock(mLock);
    ProgressReport& report = mPhases[phase];
    report.phase = phase;
    report.name = escapedString(lastPathComponent(itemPath));
    // An item the count missed (trashed after it was made) still counts.
    report.total = std::max(report.total, report.done + 1);
    const std::string text = formatProgress(report);
    ++report.done;

    const Clock::time_point now = mNow();
    if (!mLastSent || now - *mLastSent >= kInterval) {
        mWaiting.reset();
        send(text, now);
        return;
    }
    mWaiting = text;
    if (mTimerArmed)
        return;
    mTimerArmed = true;
    const double seconds = std::chrono::duration<double>(*mLastSent + kInterval - now).count();
    mRunLoop.scheduleTimer(seconds, [this, pass = mPass](RunLoop::TimerId) { sendWaiting(pass); });
}

void PassProgress::end()
{
    std::lock_guard lock(mLock);
    ++mPass;
    mWaiting.reset();
    mTimerArmed = false;
}

void PassProgress::sendWaiting(std::uint64_t pass)
{
    std::lock_guard lock(mLock);
    if (pass != mPass)
        return;
    mTimerArmed = false;
    if (mWaiting)
        send(*mWaiting, mNow());
    mWaiting.reset();
}

void PassProgress::send(const std::string& text, Clock::time_point now)
{
    mLastSent = now;
    mNC.post(notify::kDProgress, text);
}

PassWork countPassWork(const std::vector<std::string>& trashPaths, const Settings& settings,
                       std::chrono::system_clock::time_point now)
{
    PassWork work;
    for (const std::string& folder : trashPaths) {
        for (const std::string& name : folderEntryNames(folder).value_or(std::vector<std::string> {})) {
            if (isArchiveName(name)) {
                work.oldArchives += ArchiveExpiry::hasExpired(joinPath(folder, name), settings, now);
            } else if (name[0] != '.') {
                ++work.items;
            }
        }
    }
    return work;
}

} // namespace brellow
