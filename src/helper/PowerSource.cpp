/*
 * Passes UPower's battery state on as a callback that runs only when the state changes. After
 * start, values come in two ways, from a blocking property read and from the change signal. Both
 * end in report, which compares them with mOnBattery and drops repeats.
 */
#include "PowerSource.h"

#include "Log.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace brellow {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kInterface = QStringLiteral("org.freedesktop.UPower");
const QString kProperty = QStringLiteral("OnBattery");
// A stuck service must not hold the helper's start for long.
constexpr int kCallTimeoutMs = 2000;

} // namespace

PowerSource::PowerSource(QDBusConnection systemBus, std::function<void(bool onBattery)> changed)
    : mBus(std::move(systemBus))
    , mChanged(std::move(changed))
{
}

void PowerSource::start()
{
    if (!mBus.isConnected())
        return;
    // Subscribed before the first read, so that a change between the two is not lost.
    mBus.connect(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("PropertiesChanged"), this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    readOnBattery();
}

void PowerSource::readOnBattery()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << kProperty;
    const QDBusMessage reply = mBus.call(get, QDBus::Block, kCallTimeoutMs);
    // No UPower (a desktop, a container): on mains power.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    report(reply.arguments().first().value<QDBusVariant>().variant().toBool());
}

void PowerSource::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated)
{
    if (interface != kInterface)
        return;
    // The signal carries either the new value or, among the invalidated names, only word that the
    // old one is stale; then it has to be read again.
    if (const auto found = changed.find(kProperty); found != changed.end())
        report(found->toBool());
    else if (invalidated.contains(kProperty))
        readOnBattery();
}

void PowerSource::report(bool onBattery)
{
    // mOnBattery starts false, so readings of false, true, true, false call mChanged twice: with
    // true, then with false.
    if (onBattery == mOnBattery)
        return;
    mOnBattery = onBattery;
    mChanged(onBattery);
}

} // namespace brellow
