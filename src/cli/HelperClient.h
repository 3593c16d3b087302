#pragma once
// The command line's side of the control notifications: it posts the settings
// window's commands with its own settings domain as the object, and reads the
// helper's status, information and progress reports in the order they arrive.

#include "ControlNotifications.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace brellow {
class NotificationCenter;
}

namespace brellow::cli {

class HelperClient {
public:
    // Subscribes to both reports; they are in effect once constructed.
    HelperClient(NotificationCenter& center, std::string appID);
    HelperClient(const HelperClient&) = delete;
    HelperClient& operator=(const HelperClient&) = delete;
    ~HelperClient();

    // Asks for the state (did-select): the status word of the first status
    // report within the timeout, or nothing when no helper answered.
    std::optional<std::string> askStatus(std::chrono::milliseconds timeout);
    // Posts a command and waits until it has reached the bus.
    void send(const char* name);

    // The next report, or nothing when none came within the timeout.
    std::optional<Notification> nextReport(std::chrono::milliseconds timeout);
    const std::string& appID() const { return mAppID; }
    // Forgets the reports received so far.
    void dropReports() { mReports.clear(); }

private:
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    NotificationCenter& mCenter;
    std::string mAppID;
    std::deque<Notification> mReports;
    std::function<void()> mWake;
};

} // namespace brellow::cli
