#pragma once
// Whether the computer runs on battery, from UPower's OnBattery on the system
// bus: read once at start and followed through its PropertiesChanged signal,
// on the main thread. Without a system bus or UPower the computer counts as
// on mains power, and nothing is ever reported.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace brellow {

class PowerSource : public QObject {
    Q_OBJECT
public:
    // changed(onBattery) is called on the main thread for the first reading
    // when it is "on battery", and for every change after it.
    PowerSource(QDBusConnection systemBus, std::function<void(bool onBattery)> changed);

    void start();

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void readOnBattery();
    void report(bool onBattery);

    QDBusConnection mBus;
    std::function<void(bool)> mChanged;
    bool mOnBattery = false;
};

} // namespace brellow
