// brellow-settings: the settings window. It hosts the pane, which finds or
// starts the user's helper and stores every setting as it changes.

#include "BrellowPref.h"
#include "Bundle.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ProcessInfo.h"
#include "SettingsWindow.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace brellow;

namespace {

int sSignalSocket[2] = {-1, -1};

void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(sSignalSocket[0], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the application through its event loop, so
// that the pane is unselected as on any other quit.
void quitOnSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sSignalSocket) != 0)
        return;
    auto* notifier = new QSocketNotifier(sSignalSocket[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] auto count = ::read(sSignalSocket[1], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void parseCommandLine(QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Brellow's settings: how often your Trash is compacted, how old archives are "
                       "removed, and the helper that does the work."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
}

} // namespace

int main(int argc, char** argv)
{
    setProgramArguments(argc, argv);
    openLog("brellow-settings");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brellow-settings"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brellow"));
    QApplication::setApplicationVersion(QString::fromLatin1(BrellowPref::kVersionText).mid(1));
    QGuiApplication::setDesktopFileName(QStringLiteral("brellow-settings"));
    parseCommandLine(app);

    auto& center = NotificationCenter::defaultCenter();
    if (!center.isConnected()) {
        logLine("Cannot reach the D-Bus session bus: " + center.lastError());
        return 1;
    }

    SingleInstance instance(QDBusConnection::sessionBus());
    switch (instance.claim()) {
    case SingleInstance::Outcome::ActivatedOther:
        return 0;
    case SingleInstance::Outcome::Failed:
        logLine("Another brellow-settings owns the session's settings window but does not answer");
        return 1;
    case SingleInstance::Outcome::First:
        break;
    }

    BrellowPref pane(center);
    pane.initWithBundle(Bundle::besideProgram(programFolder()));
    SettingsWindow window(pane);
    pane.mainViewDidLoad();
    instance.setActivationHandler([&window] { window.bringToFront(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.leave(); });
    quitOnSignals(app);

    window.show();
    return app.exec();
}
