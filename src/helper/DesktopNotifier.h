#pragma once
// A pass's notice through the desktop's notification service
// (org.freedesktop.Notifications on the session bus), in the user's
// language, with the app name and icon of Brellow's desktop entry; each
// notice replaces the one before it, so that at most one of Brellow's is
// shown. Without the service, a notice is logged and dropped.

#include "DesktopNotices.h"

#include <QDBusConnection>
#include <QString>

#include <atomic>
#include <cstdint>

namespace brellow {

class DesktopNotifier : public DesktopNotices {
public:
    explicit DesktopNotifier(QDBusConnection sessionBus);

    void show(const PassNotice& notice) override;

    // The notice's title and text in the user's language.
    static QString summaryOf(const PassNotice& notice);
    static QString bodyOf(const PassNotice& notice);

private:
    QDBusConnection mBus;
    std::atomic<std::uint32_t> mLastId {0}; // 0: none shown yet
};

} // namespace brellow
