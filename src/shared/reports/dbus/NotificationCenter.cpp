#include "NotificationCenter.h"

#include "Log.h"
#include "MyExtensions.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QThread>

#include <memory>

namespace brellow {

namespace {

QString toQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Made once: every post and subscription names the same path and interface.
const QString& notificationPath()
{
    static const QString path = QString::fromLatin1(kNotificationPath);
    return path;
}

const QString& notificationInterface()
{
    static const QString interface = QString::fromLatin1(kNotificationInterface);
    return interface;
}

// A notification's object is a bundle identifier; a longer argument is no
// notification of this program, only a load on every receiver.
constexpr qsizetype kMaxArgumentBytes = 4096;

// Why a notification's arguments are refused: every notification carries
// exactly one string, at most 4 KiB of it.
enum class Refusal { None, NotOneString, TooLong };

Refusal refusalOf(const QDBusMessage& message, std::string& object)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 1 || arguments.first().metaType() != QMetaType::fromType<QString>())
        return Refusal::NotOneString;
    // UTF-16 units: each is at least one byte of the UTF-8 the bus carried.
    const QString text = arguments.first().toString();
    if (text.size() > kMaxArgumentBytes)
        return Refusal::TooLong;
    object = text.toStdString();
    if (static_cast<qsizetype>(object.size()) > kMaxArgumentBytes)
        return Refusal::TooLong;
    return Refusal::None;
}

} // namespace

NotificationCenter::NotificationCenter(QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , mConnection(std::move(connection))
{
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: QtDBus tears its connections down at exit after the
    // application object is gone, so a centre destroyed by a static destructor
    // would reach into a connection that no longer exists. Leaking one object
    // per process avoids that ordering problem entirely.
    static NotificationCenter* const center = [] {
        auto made = std::make_unique<NotificationCenter>(QDBusConnection::sessionBus());
        // Handlers run on the main thread even when a worker asks first.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made.release();
    }();
    return *center;
}

bool NotificationCenter::isConnected() const
{
    return mConnection.isConnected();
}

std::string NotificationCenter::lastError() const
{
    const QDBusError error = mConnection.lastError();
    if (error.message().isEmpty())
        return error.name().toStdString();
    return error.message().toStdString();
}

void NotificationCenter::post(const std::string& name, const std::string& object)
{
    QDBusMessage signal = QDBusMessage::createSignal(notificationPath(), notificationInterface(), toQString(name));
    signal << toQString(object);
    // QtDBus hands the message to the connection's own thread, which alone
    // touches the socket and its watches, in this thread's order; a lost
    // broadcast is not reported to the poster.
    mConnection.send(signal);
}

void NotificationCenter::onDisconnect(std::function<void()> handler)
{
    mDisconnectHandler = std::move(handler);
    // libdbus announces a broken connection with a local signal.
    mConnection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                        QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                        SLOT(handleDisconnect()));
}

void NotificationCenter::handleDisconnect()
{
    if (mDisconnectHandler)
        mDisconnectHandler();
}

void NotificationCenter::addObserver(const std::string& name, Handler handler)
{
    bool firstForName = false;
    {
        std::lock_guard lock(mHandlersLock);
        auto& handlers = mHandlers[name];
        firstForName = handlers.empty();
        handlers.push_back(std::move(handler));
    }
    if (!firstForName)
        return;
    mConnection.connect(QString(), notificationPath(), notificationInterface(), toQString(name), this,
                        SLOT(handleSignal(QDBusMessage)));
}

void NotificationCenter::removeObserver()
{
    std::map<std::string, std::vector<Handler>> dropped;
    {
        std::lock_guard lock(mHandlersLock);
        dropped.swap(mHandlers);
    }
    for (const auto& entry : dropped) {
        mConnection.disconnect(QString(), notificationPath(), notificationInterface(), toQString(entry.first), this,
                               SLOT(handleSignal(QDBusMessage)));
    }
}

bool NotificationCenter::waitForSubscriptions()
{
    // The bus daemon handles one connection's messages in order, so its reply
    // comes after every earlier match and signal of this connection. The call
    // is queued behind this thread's earlier sends and waited for on this
    // thread; it does not need the main thread's event loop.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    const QDBusMessage reply = mConnection.call(call, QDBus::Block);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void NotificationCenter::handleSignal(const QDBusMessage& message)
{
    const std::string name = message.member().toStdString();
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(mHandlersLock);
        const auto found = mHandlers.find(name);
        if (found == mHandlers.end())
            return;
        handlers = found->second;
    }
    std::string object;
    switch (refusalOf(message, object)) {
    case Refusal::NotOneString:
        logLine("Ignored a " + escapedString(name) + " signal whose arguments are not one string");
        return;
    case Refusal::TooLong: logLine("Ignored a " + escapedString(name) + " signal whose argument is over 4 KiB"); return;
    case Refusal::None: break;
    }
    const Notification notification {name, std::move(object)};
    for (const Handler& handler : handlers)
        handler(notification);
}

} // namespace brellow
