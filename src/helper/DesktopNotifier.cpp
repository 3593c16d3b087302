#include "DesktopNotifier.h"

#include "Log.h"
#include "UserLanguage.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>

namespace brellow {

namespace {

// The desktop entry's Name and Icon, and the entry itself, so that the
// desktop shows Brellow's notices as the settings window's.
const QString kAppName = QStringLiteral("Brellow");
const QString kIcon = QStringLiteral("brellow");
const QString kDesktopEntry = QStringLiteral("brellow-settings");
// The notice is sent from the pass thread; a stuck service must not hold the pass.
constexpr int kCallTimeoutMs = 5000;

// The texts are marked with their context for lupdate and translated here.
QString translated(const char* text, int n = -1)
{
    return QCoreApplication::translate("DesktopNotifier", text, nullptr, n);
}

QString shown(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection sessionBus) : mBus(std::move(sessionBus)) {}

QString DesktopNotifier::summaryOf(const PassNotice& notice)
{
    switch (notice.kind) {
    case PassNotice::Kind::ArchiverMissing:
        return translated(QT_TRANSLATE_NOOP("DesktopNotifier", "Brellow could not pack the Trash"));
    case PassNotice::Kind::DiskFull:
        return translated(QT_TRANSLATE_NOOP("DesktopNotifier", "%1 is nearly full")).arg(shown(notice.volume));
    case PassNotice::Kind::LowSpaceFreed:
        return translated(QT_TRANSLATE_NOOP("DesktopNotifier", "Freed %1 on %2 by packing the Trash"))
            .arg(localizedSize(notice.bytes), shown(notice.volume));
    case PassNotice::Kind::LimitRemoved:
        return translated(QT_TRANSLATE_N_NOOP("DesktopNotifier", "Removed %n old archive(s) from the Trash"),
                          int(std::min<std::uint64_t>(notice.archives, INT32_MAX)));
    }
    return {};
}

QString DesktopNotifier::bodyOf(const PassNotice& notice)
{
    switch (notice.kind) {
    case PassNotice::Kind::ArchiverMissing:
        return translated(QT_TRANSLATE_NOOP("DesktopNotifier",
                                            "The archiver %1 is missing. Install Brellow again to bring it back."))
            .arg(shown(notice.archiver));
    case PassNotice::Kind::DiskFull:
        return translated(QT_TRANSLATE_NOOP("DesktopNotifier", "Some items of the Trash could not be packed. Empty "
                                                               "the Trash or free some space on %1."))
            .arg(shown(notice.volume));
    case PassNotice::Kind::LowSpaceFreed:
        return translated(QT_TRANSLATE_NOOP("DesktopNotifier", "The disk was nearly full."));
    case PassNotice::Kind::LimitRemoved:
        return translated(QT_TRANSLATE_NOOP(
            "DesktopNotifier", "They were the oldest archives, removed to keep the Trash within its size limit."));
    }
    return {};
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
