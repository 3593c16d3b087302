/*
 * Runs a dbus-daemon for one test and records the notifications that arrive over it. PrivateBus
 * writes a configuration into a temporary folder, starts the daemon and reads the address it
 * prints; its connections go to that address and are closed before the daemon is stopped.
 * SignalRecorder subscribes on such a connection and appends to a list, which its waits poll
 * through spinUntil, so that the event loop keeps running meanwhile.
 */
#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

namespace brellow::test {

namespace {

using namespace std::chrono_literals;

// Unix socket paths are short (108 bytes); fall back to /tmp for a long TMPDIR.
QString socketParent()
{
    const QString temp = QDir::tempPath();
    // With an ASCII path, at most 59 characters plus the 19 of "/brellow-bus-XXXXXX" make 78,
    // which leaves 30 of the 108 for the slash, the socket's own name and the closing zero.
    return temp.size() < 60 ? temp : QStringLiteral("/tmp");
}

QByteArray busConfig(const QString& socketFolder)
{
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=") +
           QFile::encodeName(socketFolder) +
           QByteArrayLiteral("</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             // The limits of the distribution's session bus, far above dbus-daemon's own.
                             "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
                             "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
                             "  <limit name=\"max_message_size\">1000000000</limit>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// dbus-daemon prints its address on one line once it listens.
std::string readAddressLine(QProcess& daemon)
{
    // One deadline covers all rounds, since output may arrive in pieces without a full line. A
    // daemon that exits early ends the wait at once, with its standard error in the message.
    const QDeadlineTimer deadline(kDefaultTimeout);
    while (!daemon.canReadLine()) {
        if (deadline.hasExpired() || daemon.state() == QProcess::NotRunning)
            throw std::runtime_error("dbus-daemon printed no address: " + daemon.readAllStandardError().toStdString());
        daemon.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return daemon.readLine().trimmed().toStdString();
}

QString uniqueConnectionName()
{
    // Qt keeps connections by name for the whole process, and connecting under a name in use
    // returns the old connection, so numbers are not reused, even across buses.
    static std::atomic<int> next {0};
    return QStringLiteral("brellow-test-%1").arg(next++);
}

} // namespace

void isolateFromUserBus()
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brellow-test-no-session-bus", 1);
}

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QTimer wake; // wakes the loop for conditions that no event announces
    wake.start(10ms);
    while (!done()) {
        // The condition is asked once more at the deadline, so one that has just come true still
        // counts. Otherwise the call below blocks until an event, at the latest the 10 ms timer's,
        // which keeps the deadline checked.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

PrivateBus::PrivateBus() : mFolder(socketParent() + QStringLiteral("/brellow-bus-XXXXXX"))
{
    if (!mFolder.isValid())
        throw std::runtime_error("cannot create a folder for the private bus");
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty())
        throw std::runtime_error("dbus-daemon is not installed");
    const QString config = mFolder.filePath(QStringLiteral("bus.conf"));
    writeFile(config, busConfig(mFolder.path()));

    // Its warnings (e.g. about the fd limit) are kept for a failure message.
    mDaemon.setStandardInputFile(QProcess::nullDevice());
    mDaemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    if (!mDaemon.waitForStarted(int(kDefaultTimeout.count())))
        throw std::runtime_error("cannot start dbus-daemon: " + mDaemon.errorString().toStdString());
    // If this throws, ~PrivateBus does not run, but the destructor of QProcess still kills the
    // daemon.
    mAddress = readAddressLine(mDaemon);
}

PrivateBus::~PrivateBus()
{
    // Qt holds a named connection open until it is disconnected by name, even when no
    // QDBusConnection object is left.
    for (const QString& name : mConnectionNames)
        QDBusConnection::disconnectFromBus(name);
    if (mDaemon.state() == QProcess::NotRunning)
        return;
    mDaemon.terminate();
    if (!mDaemon.waitForFinished(5000)) {
        mDaemon.kill();
        mDaemon.waitForFinished(5000);
    }
}

void PrivateBus::kill()
{
    // The connection names stay listed: connection() still hands out the first one, now cut off,
    // while newConnection() throws.
    mDaemon.kill();
    mDaemon.waitForFinished(int(kDefaultTimeout.count()));
}

QDBusConnection PrivateBus::connection()
{
    if (mConnectionNames.empty())
        return newConnection();
    return QDBusConnection(mConnectionNames.front());
}

QDBusConnection PrivateBus::newConnection()
{
    const QString name = uniqueConnectionName();
    QDBusConnection connection = QDBusConnection::connectToBus(QString::fromStdString(mAddress), name);
    // Listed before the check, so the destructor also removes a connection that failed.
    mConnectionNames.push_back(name);
    if (!connection.isConnected())
        throw std::runtime_error("cannot connect to the private bus: " +
                                 connection.lastError().message().toStdString());
    return connection;
}

SignalRecorder::SignalRecorder(QDBusConnection connection, const std::vector<std::string>& names)
    : mCenter(std::make_unique<NotificationCenter>(std::move(connection)))
{
    // The callback captures this, so the recorder must stay at its address while mCenter lives.
    for (const std::string& name : names)
        mCenter->addObserver(name, [this](const Notification& notification) { mRecords.push_back(notification); });
    if (!mCenter->waitForSubscriptions())
        throw std::runtime_error("the private bus does not answer: " + mCenter->lastError());
}

std::vector<std::string> SignalRecorder::objectsOf(const std::string& name) const
{
    std::vector<std::string> objects;
    for (const Notification& record : mRecords) {
        if (record.name == name)
            objects.push_back(record.object);
    }
    return objects;
}

bool SignalRecorder::waitFor(std::size_t count, std::chrono::milliseconds timeout)
{
    // Counts what is already held, under any observed name: with 3 records, waiting for 2 returns
    // at once.
    return spinUntil([&] { return mRecords.size() >= count; }, timeout);
}

bool SignalRecorder::waitFor(const std::function<bool(const Records&)>& done, std::chrono::milliseconds timeout)
{
    return spinUntil([&] { return done(mRecords); }, timeout);
}

} // namespace brellow::test
