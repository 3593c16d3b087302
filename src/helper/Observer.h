#pragma once
// Receives the five commands of the settings window on the main thread and
// hands each to the scheduler.

#include <mutex>
#include <string>

namespace brellow {

class Compressor;
class NotificationPoster;
struct Notification;

class Observer {
public:
    // Chooses the settings domain beside programFolder, takes the scheduler
    // and arms its first timer.
    Observer(NotificationPoster& nc, Compressor& compressor, const std::string& programFolder);

    // Each handler takes the received notification, or null when called directly.
    void prefsChangedNotification(const Notification* notification);
    void panelSelectedNotification(const Notification* notification);
    void compactNowNotification(const Notification* notification);
    void quitNotification(const Notification* notification);
    void cancelNotification(const Notification* notification);

    const std::string& appID() const { return mAppID; }

private:
    void logReceived(const Notification* notification);

    NotificationPoster& mNC;
    Compressor& mCompressor;
    std::string mAppID;
    // Keeps the two answers of one did-select request together.
    std::mutex mAnswerLock;
};

} // namespace brellow
