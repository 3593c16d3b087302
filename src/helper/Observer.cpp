#include "Observer.h"

#include "Compressor.h"
#include "ControlNotifications.h"
#include "Edition.h"
#include "Log.h"
#include "MyExtensions.h"
#include "Preferences.h"

#include <mutex>

namespace brellow {

Observer::Observer(NotificationPoster& nc, Compressor& compressor, const std::string& programFolder)
    : mNC(nc)
    , mCompressor(compressor)
    , mAppID(appIDForFolder(programFolder))
{
    mCompressor.startTimer();
}

void Observer::logReceived(const Notification* notification)
{
    if (!notification)
        return;
    std::string line = "Notification Received name: ";
    line += escapedString(notification->name);
    line += ", object: ";
    line += escapedString(notification->object);
    line += ", userinfo: (null)";
    logLine(line);
}

void Observer::prefsChangedNotification(const Notification* notification)
{
    logReceived(notification);
    Preferences::forAppID(mAppID).synchronize();
    mCompressor.restartTimer();
}

void Observer::panelSelectedNotification(const Notification* notification)
{
    {
        std::lock_guard lock(mAnswerLock);
        // "COMPACTING" only while the pass has not yet given its guard back,
        // so that its READY comes after this answer. Whether an item is being
        // removed is read without a lock: a stale value only changes which
        // information word is announced.
        mCompressor.reportState([this](bool passAtWork) {
            mNC.post(notify::kDStatus, passAtWork ? status::kCompacting : status::kReady);
            mNC.post(notify::kDInformation, mCompressor.removeInProgress() ? status::kStartRemove : status::kEndRemove);
        });
    }
    // Logged once answered: the asker waits for the answer, not for the log.
    logReceived(notification);
}

void Observer::compactNowNotification(const Notification* notification)
{
    // Answered at once, so the settings window shows the busy state.
    mNC.post(notify::kDStatus, status::kCompacting);
    logReceived(notification);
    Preferences::forAppID(mAppID).synchronize();
    mCompressor.compactNow();
}

void Observer::quitNotification(const Notification* notification)
{
    logReceived(notification);
    mCompressor.quitWhenDone();
}

void Observer::cancelNotification(const Notification* notification)
{
    logReceived(notification);
    mCompressor.userDidCancel();
}

} // namespace brellow
