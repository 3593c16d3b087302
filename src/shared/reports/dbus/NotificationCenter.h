#pragma once
// The control notifications on the user's session bus: broadcast signals on
// /com/ostrella/Brellow, interface com.ostrella.Brellow, member = the
// notification's name, one string argument = its object. Handlers run on the
// thread that owns the centre (the main thread); posts may come from any thread
// and keep each thread's order. A signal whose argument is over 4 KiB is
// ignored (one log line).

#include "ControlNotifications.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class QDBusMessage;

namespace brellow {

inline constexpr const char* kNotificationPath = "/com/ostrella/Brellow";
inline constexpr const char* kNotificationInterface = "com.ostrella.Brellow";

class NotificationCenter : public QObject, public NotificationPoster {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    explicit NotificationCenter(QDBusConnection connection, QObject* parent = nullptr);
    // The centre on the session bus, created on first use (main thread).
    static NotificationCenter& defaultCenter();

    bool isConnected() const;
    // Why the bus could not be reached, for the log line.
    std::string lastError() const;

    // Broadcasts a notification; safe from any thread.
    void post(const std::string& name, const std::string& object) override;
    // Subscribes a handler to a name, from any sender with any object. The
    // match is added without waiting; see waitForSubscriptions(). Handlers may
    // add or remove observers; a signal being dispatched still reaches every
    // handler its name had when the dispatch began.
    void addObserver(const std::string& name, Handler handler);
    // Drops every subscription of this centre.
    void removeObserver();
    // One synchronous bus call: once it returns, every earlier subscription is
    // in effect and every earlier post of this thread has reached the bus.
    bool waitForSubscriptions();
    bool flush() { return waitForSubscriptions(); }
    // Called on the centre's thread when the bus connection breaks (the bus
    // daemon, and so the session, is gone).
    void onDisconnect(std::function<void()> handler);

private slots:
    void handleSignal(const QDBusMessage& message);
    void handleDisconnect();

private:
    QDBusConnection mConnection;
    std::mutex mHandlersLock; // observers may be added from any thread
    std::map<std::string, std::vector<Handler>> mHandlers;
    std::function<void()> mDisconnectHandler;
};

} // namespace brellow
