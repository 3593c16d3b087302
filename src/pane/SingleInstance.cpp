#include "SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace brellow {

SingleInstance::SingleInstance(QDBusConnection connection, QObject* parent)
    : QObject(parent)
    , mConnection(std::move(connection))
{
}

SingleInstance::Outcome SingleInstance::claim()
{
    // The object is in place before the name is taken, so a second start that
    // sees the name always finds something to call.
    mConnection.registerObject(QString::fromLatin1(kSettingsObjectPath), this, QDBusConnection::ExportScriptableSlots);
    QDBusConnectionInterface* bus = mConnection.interface();
    if (!bus)
        return Outcome::Failed;
    const auto reply =
        bus->registerService(QString::fromLatin1(kSettingsServiceName), QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Outcome::First;

    mConnection.unregisterObject(QString::fromLatin1(kSettingsObjectPath));
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kSettingsServiceName), QString::fromLatin1(kSettingsObjectPath),
        QString::fromLatin1(kSettingsServiceName), QStringLiteral("Activate"));
    const QDBusMessage answer = mConnection.call(call, QDBus::Block, 10000);
    return answer.type() == QDBusMessage::ReplyMessage ? Outcome::ActivatedOther : Outcome::Failed;
}

void SingleInstance::Activate()
{
    if (mHandler)
        mHandler();
}

} // namespace brellow
