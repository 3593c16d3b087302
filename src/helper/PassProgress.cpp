/*
 * Turns the steps of a pass into progress texts and spaces their posting by kInterval. Items are
 * either reported once through step() or run side by side between start() and finish(); these feed
 * post(), which sends at once or leaves the newest text to a timer. mLock guards the shared
 * counts, and a pass number tells a timer of an earlier pass from a current one.
 */
#include "PassProgress.h"

#include "ArchiveExpiry.h"
#include "ControlNotifications.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "RunLoop.h"

#include <algorithm>

namespace brellow {

PassProgress::PassProgress(RunLoop& runLoop, NotificationPoster& poster) : mRunLoop(runLoop), mNC(poster) {}

void PassProgress::begin()
{
    // The new number makes timers still scheduled from before do nothing. mLastSent stays, so the
    // first text of this pass keeps its distance from the last one sent.
    std::lock_guard lock(mLock);
    ++mPass;
    mPhases.clear();
    mWaiting.reset();
    mTimerArmed = false;
}

PassProgress::Phase& PassProgress::phaseNamed(const char* phase)
{
    Phase& named = mPhases[phase];
    named.report.phase = phase;
    return named;
}

void PassProgress::setTotal(const char* phase, std::uint64_t total)
{
    std::lock_guard lock(mLock);
    phaseNamed(phase).report.total = total;
}

ProgressReport PassProgress::runningReport(const Phase& phase)
{
    // Needs at least one running item. The one started first of those still running gives the
    // name: with three running, others is 2.
    ProgressReport report = phase.report;
    report.name = phase.running.front().name;
    report.others = phase.running.size() - 1;
    return report;
}

void PassProgress::step(const char* phase, const std::string& itemPath)
{
    std::lock_guard lock(mLock);
    Phase& named = phaseNamed(phase);
    ProgressReport& report = named.report;
    // An item the count missed (trashed after it was made) still counts.
    report.total = std::max(report.total, report.done + 1 + named.running.size());
    if (!named.running.empty()) {
        ++report.done;
        post(formatProgress(runningReport(named)));
        return;
    }
    report.name = escapedString(lastPathComponent(itemPath));
    // Formatted before done goes up, so the text shows the item as in hand, not as finished.
    const std::string text = formatProgress(report);
    ++report.done;
    post(text);
}

void PassProgress::start(const char* phase, const std::string& itemPath, const std::string& shownName)
{
    std::lock_guard lock(mLock);
    Phase& named = phaseNamed(phase);
    named.running.push_back({itemPath, escapedString(shownName.empty() ? lastPathComponent(itemPath) : shownName)});
    // With 3 done, 2 running and a total of 4, the total becomes 5.
    named.report.total = std::max(named.report.total, named.report.done + named.running.size());
    post(formatProgress(runningReport(named)));
}

void PassProgress::finish(const char* phase, const std::string& itemPath)
{
    std::lock_guard lock(mLock);
    Phase& named = phaseNamed(phase);
    const auto found = std::find_if(named.running.begin(), named.running.end(),
                                    [&](const Running& running) { return running.path == itemPath; });
    // Never started (a cancel came first): never counted.
    if (found == named.running.end())
        return;
    named.running.erase(found);
    ++named.report.done;
    if (!named.running.empty()) {
        post(formatProgress(runningReport(named)));
        return;
    }
    // What waits names an item that is done now: the next start says more.
    mWaiting.reset();
}

void PassProgress::post(const std::string& text)
{
    const Clock::time_point now = mNow();
    if (!mLastSent || now - *mLastSent >= kInterval) {
        mWaiting.reset();
        send(text, now);
        return;
    }
    // A newer text replaces the waiting one, so the timer sends the latest only.
    mWaiting = text;
    if (mTimerArmed)
        return;
    mTimerArmed = true;
    // The rest of the interval: if a third of it has gone since the last text, the timer waits the
    // other two thirds.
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
    // Empty when a later post() has sent directly or finish() dropped the text.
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
                // The bool adds 1 for an expired archive and 0 for another, which is thus counted
                // nowhere.
                work.oldArchives += ArchiveExpiry::hasExpired(joinPath(folder, name), settings, now);
            } else if (name[0] != '.') {
                ++work.items;
            }
        }
    }
    return work;
}

} // namespace brellow
