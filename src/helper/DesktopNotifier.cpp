#include "DesktopNotifier.h"

#include "Log.h"
#include "UserLanguage.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace brellow {

namespace {

// The desktop entry's Name and Icon, and the entry itself, so that the
// desktop shows Brellow's notices as the settings window's.
const QString kAppName = QStringLiteral("Brellow");
const QString kIcon = QStringLiteral("brellow");
const QString kDesktopEntry = QStringLiteral("brellow-settings");
// The notice is sent from the pass thread; a stuck service must not hold the pass.
constexpr int kCallTimeoutMs = 5000;

// The notice's texts in the user's language: the helper's other core texts
// go to its log and stay English.
const Localization& userLanguage()
{
    static const Localization language = coreLocalization();
    return language;
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection sessionBus) : mBus(std::move(sessionBus)) {}

QString DesktopNotifier::summaryOf(const PassNotice& notice)
{
    return QString::fromStdString(noticeTitle(notice, userLanguage()));
}

QString DesktopNotifier::bodyOf(const PassNotice& notice)
{
    return QString::fromStdString(noticeBody(notice, userLanguage()));
}

void DesktopNotifier::show(const PassNotice& notice)
{
    if (!mBus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints {{QStringLiteral("desktop-entry"), kDesktopEntry},
                             {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    call << kAppName << mLastId.load() << kIcon << summaryOf(notice) << bodyOf(notice) << QStringList() << hints
         << qint32(-1);
    const QDBusMessage reply = mBus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        logLine("Cannot show a desktop notification: " + reply.errorMessage().toStdString());
        return;
    }
    mLastId = reply.arguments().first().toUInt();
}

} // namespace brellow
