#pragma once
// The control notifications between the settings window and the helper: five
// commands (object: the sender's settings domain), two reports (object: a
// status word) and the progress report (object: see ProgressReport.h).
// Broadcast, no user information, nobody waits for an answer.

#include <string>

namespace brellow {

namespace notify {
inline constexpr const char* kDidSelect = "ComOstrellaBrellowDidSelectNotification";
inline constexpr const char* kPrefsChanged = "ComOstrellaBrellowPrefsChangedNotification";
inline constexpr const char* kCompactNow = "ComOstrellaBrellowCompactNowNotification";
inline constexpr const char* kCancel = "ComOstrellaBrellowCancelNotification";
inline constexpr const char* kQuit = "ComOstrellaBrellowQuitNotification";
inline constexpr const char* kDStatus = "ComOstrellaBrellowDStatusNotification";
inline constexpr const char* kDInformation = "ComOstrellaBrellowDInformationNotification";
inline constexpr const char* kDProgress = "ComOstrellaBrellowDProgressNotification";
} // namespace notify

namespace status {
inline constexpr const char* kReady = "READY";
inline constexpr const char* kCompacting = "COMPACTING";
inline constexpr const char* kStartRemove = "STARTREMOVE";
inline constexpr const char* kEndRemove = "ENDREMOVE";
// An information report "UNPACKED NAME": another program restored the archive
// of the item NAME (escaped as log lines escape it) and the helper unpacked it.
inline constexpr const char* kUnpacked = "UNPACKED";
} // namespace status

// A received notification. User information is never carried.
struct Notification {
    std::string name;
    std::string object;
    bool operator==(const Notification&) const = default;
};

// What the core needs of the notification transport: a broadcast post that
// may be made from any thread and keeps each thread's order.
class NotificationPoster {
public:
    virtual ~NotificationPoster() = default;
    virtual void post(const std::string& name, const std::string& object) = 0;
};

} // namespace brellow
