// The floor of the command round trip, for bench/roundtrip_bench.sh: a bare
// Qt D-Bus daemon that answers each panel-selected notification with one
// status signal, and does nothing else (no log, no state, no second report).
// Usage: roundtrip_reference   (on the session bus of its environment)

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/com/ostrella/Brellow");
const QString kInterface = QStringLiteral("com.ostrella.Brellow");

class Answerer : public QObject {
    Q_OBJECT
public slots:
    void answer(const QDBusMessage&)
    {
        QDBusMessage status =
            QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ComOstrellaBrellowDStatusNotification"));
        status << QStringLiteral("READY");
        QDBusConnection::sessionBus().send(status);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Answerer answerer;
    if (!bus.connect(QString(), kPath, kInterface, QStringLiteral("ComOstrellaBrellowDidSelectNotification"), &answerer,
                     SLOT(answer(QDBusMessage))))
        return 1;
    // A blocking call: once it returns the subscription is in effect.
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                            QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // The ready line the benchmark waits for.
    std::fputs("ready\n", stderr);
    return app.exec();
}

#include "roundtrip_reference.moc"
