#pragma once
// Test support for the control notifications: a private session bus per test,
// a recorder of the notifications seen on it, and an event-loop wait.
//
// Call isolateFromUserBus() first thing in main() of every test that uses a
// bus, so that nothing in the test process can reach the user's own bus.

#include "NotificationCenter.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brellow::test {

// How long a wait lasts before a test gives up; only reached when it fails.
inline constexpr std::chrono::milliseconds kDefaultTimeout {20000};

// Points DBUS_SESSION_BUS_ADDRESS at a socket that does not exist, so that a
// stray QDBusConnection::sessionBus() fails instead of reaching the user's bus
// (libdbus would otherwise fall back to $XDG_RUNTIME_DIR/bus).
void isolateFromUserBus();

// Runs the calling thread's event loop until done() holds or the timeout
// passes; returns done(). Needs a QCoreApplication; checks at least every 10 ms.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDefaultTimeout);

// A dbus-daemon of the test's own, listening in a temporary folder, with no
// service activation. Throws std::runtime_error when it cannot be started.
// The destructor closes this object's connections, ends the daemon and reaps it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The address to put in DBUS_SESSION_BUS_ADDRESS of a child.
    const std::string& address() const { return mAddress; }
    // A connection of this bus object's own (the same one on every call).
    QDBusConnection connection();
    // Another client connection with a unique name, e.g. a second process's.
    QDBusConnection newConnection();
    // Kills the daemon at once: every client's connection breaks.
    void kill();

private:
    QTemporaryDir mFolder;
    QProcess mDaemon;
    std::string mAddress;
    std::vector<QString> mConnectionNames;
};

// Subscribes to some notification names on a connection and records what
// arrives, in order of arrival. Subscriptions are in effect once constructed.
class SignalRecorder {
public:
    using Records = std::vector<Notification>;

    SignalRecorder(QDBusConnection connection, const std::vector<std::string>& names);

    const Records& records() const { return mRecords; }
    // The objects received with one name, in order.
    std::vector<std::string> objectsOf(const std::string& name) const;
    void clear() { mRecords.clear(); }

    // Spins the event loop until that many records are in (or the predicate
    // holds); false on timeout.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = kDefaultTimeout);
    bool waitFor(const std::function<bool(const Records&)>& done, std::chrono::milliseconds timeout = kDefaultTimeout);

private:
    std::unique_ptr<NotificationCenter> mCenter;
    Records mRecords;
};

} // namespace brellow::test
