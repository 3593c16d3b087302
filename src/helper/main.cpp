// brellowd: the background helper. It subscribes to the settings window's
// commands, announces its state, and runs compaction passes on its timer or
// on request until it is told to quit.

#include "BackgroundSpawn.h"
#include "Compressor.h"
#include "DesktopNotifier.h"
#include "FreeSpaceWatch.h"
#include "Landlock.h"
#include "ControlNotifications.h"
#include "Edition.h"
#include "Installation.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Observer.h"
#include "PowerSource.h"
#include "QtRunLoop.h"
#include "QuitSignals.h"
#include "RestoreWatcher.h"
#include "SleepInhibitor.h"
#include "TrashNotifier.h"
#include "UserLanguage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

using namespace brellow;

namespace {

// The last line of a helper that ends other than by a quit.
constexpr const char* kShutdownLine = "Brellow Helper Shutdown";

void subscribe(NotificationCenter& center, Observer& observer)
{
    using Handler = void (Observer::*)(const Notification*);
    const std::pair<const char*, Handler> subscriptions[] = {
        {notify::kPrefsChanged, &Observer::prefsChangedNotification},
        {notify::kDidSelect, &Observer::panelSelectedNotification},
        {notify::kCompactNow, &Observer::compactNowNotification},
        {notify::kQuit, &Observer::quitNotification},
        {notify::kCancel, &Observer::cancelNotification},
    };
    for (const auto& [name, handler] : subscriptions) {
        center.addObserver(name, [&observer, handler = handler](const Notification& notification) {
            (observer.*handler)(&notification);
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    setProgramArguments(argc, argv);
    openLog("brellowd");
    // Qt's own event loop rather than the GLib one, in the main thread and in
    // the bus connection's thread (each reads this when its loop is made): the
    // helper uses nothing of GLib, and Qt's loop writes one wake-up for posts
    // that come before the woken thread runs, where GLib writes one for each,
    // so an answer of two reports wakes the connection's thread once. Set
    // before any thread starts; the programs the helper runs are no Qt programs.
    ::setenv("QT_NO_GLIB", "1", 1);
    QCoreApplication app(argc, argv);
    // The archiver, rm and srm run at background priority; the helper's own
    // threads keep the user's, so that it answers commands at once.
    setBackgroundPriority(true);
    // Once, at start-up: the archiver cannot be confined here.
    noteMissingConfinement();

    auto& center = NotificationCenter::defaultCenter();
    if (!center.isConnected()) {
        logLine("Cannot reach the D-Bus session bus: " + center.lastError());
        return 1;
    }

    const auto installation = Installation::ofThisProgram(Installation::Place::ResourceFolder);
    const std::string folder = installation.resourceFolder().string();
    // The desktop notices are in the user's language; the log stays English,
    // for the core's texts are not routed through the translations here.
    installTranslations(
        app, QString::fromStdString((installation.resourceFolder() / BRELLOW_TRANSLATIONS_FROM_HELPER).string()));

    // UPower and logind, when the system bus and they are there; without
    // them the helper works as on a desktop on mains power.
    QDBusConnection systemBus = QDBusConnection::systemBus();
    if (!systemBus.isConnected())
        logLine("Cannot reach the D-Bus system bus (" + systemBus.lastError().message().toStdString() +
                "): passes neither wait for mains power nor hold off a suspend");

    QtRunLoop runLoop(center);
    // Without its bus the helper hears no command again: its session is gone.
    center.onDisconnect([&runLoop] {
        logLine("The D-Bus session bus connection was lost; Brellow Helper ends");
        logLine(kShutdownLine);
        runLoop.exitProcess();
    });
    // Archives restored from the Trash by other programs are unpacked where
    // they land; the watcher hears of the folders' changes and of each pass's end.
    Compressor* scheduler = nullptr; // the steps' announcements reach it once it exists
    SleepInhibitor sleepInhibitor(systemBus, [&scheduler] {
        if (scheduler)
            scheduler->stopForSleep();
    });
    RestoreWatcher restoreWatcher(center, appIDForFolder(folder), installation.sevenZip().string());
    TrashNotifier trashNotifier([&restoreWatcher](const std::string& changed, const std::string& name, bool arrived) {
        restoreWatcher.folderChanged(changed, name, arrived);
    });
    PassEndPoster compressorPoster(center, restoreWatcher);
    Compressor compressor(runLoop, compressorPoster, folder);
    scheduler = &compressor;
    compressor.setStepGuard(sleepInhibitor);
    restoreWatcher.setStepGuard(sleepInhibitor);
    DesktopNotifier notifier(QDBusConnection::sessionBus());
    compressor.setNotices(notifier);
    PowerSource powerSource(systemBus, [&compressor](bool onBattery) { compressor.setOnBattery(onBattery); });
    // A nearly full volume has its Trash packed at once, on battery too: a
    // full disk hurts more than the power the pass takes.
    FreeSpaceWatch freeSpaceWatch([&compressor](const LowVolume& volume) {
        PassRequest request(volume.trashPaths);
        request.origin = PassRequest::Origin::LowSpace;
        request.volume = volume.name;
        request.freeBefore = volume.space.freeBytes;
        return compressor.requestPass(std::move(request));
    });
    Observer observer(center, compressor, folder);
    subscribe(center, observer);
    // However the process ends from here on, an unpack under way finishes first.
    runLoop.beforeExit([&restoreWatcher] { restoreWatcher.stop(); });
    // A logout's SIGTERM (or SIGINT, SIGHUP) is a cancel and a quit: the pass
    // stops as on a cancel once its running step is done, then the helper ends.
    QuitSignals quitSignals;
    const bool signalsHandled = quitSignals.install([&compressor](int signal) {
        logLine(std::string("Brellow Helper received SIG") + sigabbrev_np(signal) + "; it ends as on a quit");
        compressor.userDidCancel();
        compressor.quitWhenDone();
    });
    if (!signalsHandled)
        logLine(std::string("Cannot handle SIGTERM, SIGINT and SIGHUP: ") + std::strerror(errno));
    // The announcement below must find the subscriptions in effect, so that a
    // settings window that answers it is heard.
    center.waitForSubscriptions();

    logLine("Brellow Helper Startup");
    sleepInhibitor.start();
    powerSource.start();
    observer.panelSelectedNotification(nullptr);
    // After the start-up announcement, which a pass for a full disk follows.
    freeSpaceWatch.start();
    restoreWatcher.start([&runLoop, &trashNotifier](std::vector<std::string> folders) {
        runLoop.runOnMain([&trashNotifier, folders = std::move(folders)] {
            for (const std::string& watched : folders)
                trashNotifier.watch(watched);
        });
    });

    try {
        app.exec();
    } catch (const std::exception& exception) {
        logLine(exception.what());
    }

    // The loop ended or an exception escaped it: the shutdown line, then
    // status 0. A quit ends the process from the scheduler without it.
    logLine(kShutdownLine);
    runLoop.exitProcess();
}
