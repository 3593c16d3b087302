// brellowd: the background helper. It subscribes to the settings window's
// commands, announces its state, and runs compaction passes on its timer or
// on request until it is told to quit.

#include "BackgroundSpawn.h"
#include "Compressor.h"
#include "Landlock.h"
#include "ControlNotifications.h"
#include "Edition.h"
#include "Installation.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Observer.h"
#include "QtRunLoop.h"
#include "RestoreWatcher.h"
#include "TrashNotifier.h"

#include <QCoreApplication>

#include <cstdlib>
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

    QtRunLoop runLoop(center);
    // Without its bus the helper hears no command again: its session is gone.
    center.onDisconnect([&runLoop] {
        logLine("The D-Bus session bus connection was lost; Brellow Helper ends");
        logLine(kShutdownLine);
        runLoop.exitProcess();
    });
    // Archives restored from the Trash by other programs are unpacked where
    // they land; the watcher hears of the folders' changes and of each pass's end.
    const auto installation = Installation::ofThisProgram(Installation::Place::ResourceFolder);
    const std::string folder = installation.resourceFolder().string();
    RestoreWatcher restoreWatcher(center, appIDForFolder(folder), installation.sevenZip().string());
    TrashNotifier trashNotifier([&restoreWatcher](const std::string& changed, const std::string& name, bool arrived) {
        restoreWatcher.folderChanged(changed, name, arrived);
    });
    PassEndPoster compressorPoster(center, restoreWatcher);
    Compressor compressor(runLoop, compressorPoster, folder);
    Observer observer(center, compressor, folder);
    subscribe(center, observer);
    // The announcement below must find the subscriptions in effect, so that a
    // settings window that answers it is heard.
    center.waitForSubscriptions();

    logLine("Brellow Helper Startup");
    observer.panelSelectedNotification(nullptr);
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
