// brellow-settings: the settings window. It hosts the pane, which finds or
// starts the user's helper and stores every setting as it changes.

#include "BrellowPref.h"
#include "HelperSupervisor.h"
#include "PaneText.h"
#include "Bundle.h"
#include "Installation.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ProcessList.h"
#include "SettingsWindow.h"
#include "SingleInstance.h"
#include "UserLanguage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <future>
#include <string_view>
#include <thread>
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

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("brellow-settings"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(PaneText::kVersionText).mid(1));
}

// The user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG): Brellow's own
// translation beside the program, and Qt's for its standard dialogs, when
// they are installed.
void loadTranslations(QCoreApplication& app)
{
    installTranslations(app, QCoreApplication::applicationDirPath() + QStringLiteral("/" BRELLOW_TRANSLATIONS_FROM_BIN),
                        QLocale::system(), true);
    installCoreLocalization();
}

void parseCommandLine(QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("brellow::main", "Brellow's settings: how often your Trash is compacted, how old "
                                                     "archives are removed, and the helper that does the work."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
}

// --help and --version answer without a display: they need no window.
bool asksOnlyForInformation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
            argument == "-v" || argument == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    setProgramArguments(argc, argv);
    openLog("brellow-settings");
    if (asksOnlyForInformation(argc, argv)) {
        QCoreApplication app(argc, argv);
        nameApplication();
        loadTranslations(app);
        parseCommandLine(app); // prints and exits
        return 0;
    }
    // Fontconfig reads its configuration and font cache, a good part of the
    // start-up, when the first widget measures text: it reads them on a
    // second thread while the application reaches the display and the bus.
    std::jthread fonts([] { FcInit(); });
    // The process table is read meanwhile too: a helper to start is started
    // before the window is built.
    auto helperLookup = std::async(std::launch::async, findRunningHelper);
    QApplication app(argc, argv);
    nameApplication();
    loadTranslations(app);
    QApplication::setApplicationDisplayName(QStringLiteral("Brellow"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brellow-settings"));
    parseCommandLine(app);

    // The notifications have a bus connection of their own: Qt holds back
    // what arrives on the default session connection until the event loop
    // has run, so the helper's answer to the early question would wait for
    // the window's first paint.
    NotificationCenter center(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("brellow-settings")));
    if (!center.isConnected()) {
        logLine("Cannot reach the D-Bus session bus: " + center.lastError());
        return 1;
    }

    SingleInstance instance(QDBusConnection::sessionBus());
    switch (instance.claim()) {
    case SingleInstance::Outcome::ActivatedOther: return 0;
    case SingleInstance::Outcome::Failed:
        logLine("Another brellow-settings owns the session's settings window but does not answer");
        return 1;
    case SingleInstance::Outcome::First: break;
    }

    fonts.join();
    BrellowPref pane(center);
    pane.initWithBundle(Bundle(Installation::ofThisProgram(Installation::Place::Bin).resourceFolder()));
    // A running helper answers, or a started one starts, while the window
    // is built.
    pane.helper().lookForHelper(std::move(helperLookup));
    pane.helper().askHelperEarly();
    SettingsWindow window(pane);
    pane.mainViewDidLoad();
    instance.setActivationHandler([&window] { window.bringToFront(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.leave(); });
    quitOnSignals(app);

    window.show();
    return app.exec();
}
