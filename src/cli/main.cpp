// brellow: the helper and the Trash's archives from a terminal. It speaks the
// settings window's commands to the helper and reads the Trash folders with
// the same core as the helper and the window.

#include "CommandLine.h"
#include "Commands.h"
#include "DetachedProcess.h"
#include "Edition.h"
#include "HelperClient.h"
#include "HelperService.h"
#include "Log.h"
#include "MyExtensions.h"
#include "NotificationCenter.h"
#include "Installation.h"
#include "ProcessList.h"
#include "Translation.h"
#include "UserLanguage.h"
#include "Version.h"

#include <QCoreApplication>

#include <cstring>
#include <iostream>
#include <variant>

using namespace brellow;
using namespace brellow::cli;

void brellow::cli::printError(const std::string& message)
{
    // A message may quote what a bus peer or a file said: no control
    // character of it reaches the terminal.
    std::cerr << "brellow: " << escapedControls(message) << std::endl;
}

namespace {

int runWithBus(const Invocation& invocation, const Context& context)
{
    auto& center = NotificationCenter::defaultCenter();
    if (!center.isConnected()) {
        printError(
            withArguments(translate("brellow::cli", "cannot reach the D-Bus session bus: %1"), {center.lastError()}));
        return kExitFailure;
    }
    HelperClient client(center, context.appID);
    return runHelperCommand(invocation, client, context);
}

// Starts the helper of this installation as the login item's launcher does,
// unless one of the user's runs already: through the user's service manager
// where the helper runs as its service, else detached.
int start(const Context& context)
{
    if (findRunningHelper() != -1) {
        std::cout << translate("brellow::cli", "the helper is running already") << std::endl;
        return kExitSuccess;
    }
    if (helperRunsAsService(context.installation.resourceFolder()) && startHelperService()) {
        std::cout << translate("brellow::cli", "started the helper") << std::endl;
        return kExitSuccess;
    }
    const std::string helper = context.installation.helper().string();
    if (auto started = DetachedProcess::spawn(helper, {}); !started) {
        printError(started.error().shown());
        return kExitFailure;
    }
    std::cout << translate("brellow::cli", "started the helper") << std::endl;
    return kExitSuccess;
}

} // namespace

int main(int argc, char** argv)
{
    setProgramArguments(argc, argv);
    // Every command's texts may be translated, so the application is there
    // from the start.
    QCoreApplication app(argc, argv);
    // The translations lie at the same relative place in the build tree and
    // in an installed tree.
    installTranslations(app,
                        QCoreApplication::applicationDirPath() + QStringLiteral("/" BRELLOW_TRANSLATIONS_FROM_BIN));
    installCoreLocalization();
    // Removal logs to the system log; standard error is for this program's
    // own messages.
    openLog("brellow", false);

    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const auto parsed = parseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        printError(error->message);
        return kExitUsage;
    }
    const Invocation& invocation = std::get<Invocation>(parsed);
    if (invocation.help) {
        std::cout << helpText(invocation.command);
        return kExitSuccess;
    }
    if (invocation.version) {
        std::cout << "brellow " BRELLOW_VERSION << std::endl;
        return kExitSuccess;
    }

    const auto installation = Installation::ofThisProgram(Installation::Place::Bin);
    const Context context {installation, appIDForFolder(installation.resourceFolder())};
    switch (*invocation.command) {
    case Command::List: return runList(invocation, context);
    case Command::Extract: return runExtract(invocation, context);
    case Command::Restore: return runRestore(invocation, context);
    case Command::Remove: return runRemove(invocation, context);
    case Command::Empty: return runEmpty(invocation, context);
    case Command::Start: return start(context);
    default: return runWithBus(invocation, context);
    }
}
