#include "Removal.h"

#include "Log.h"
#include "MyExtensions.h"
#include "Preferences.h"
#include "SettingsKeys.h"
#include "TrashInfo.h"

#include <cstring>
#include <utility>

namespace brellow {

namespace {

// rm never crosses into another file system: a volume mounted inside an item
// or archive is left whole (rm reports it and fails).
const std::vector<std::string> kPlainRemovalOptions {"-r", "-f", "--one-file-system"};

bool storedTrue(Preferences& store, const char* key)
{
    const auto value = store.copyAppValue(key);
    return value && value->isBoolean() && value->boolean;
}

} // namespace

Removal::Removal(std::string appID, std::string secureRemoveTool, ToolRunner runner)
    : mAppID(std::move(appID))
    , mSecureRemoveTool(std::move(secureRemoveTool))
    , mToolRunner(std::move(runner))
{
}

bool Removal::getSecureDeleteFlags(std::optional<std::string>& levelOption) const
{
    levelOption.reset();
    auto& store = Preferences::forAppID(mAppID);
    const bool secure = storedTrue(store, keys::kSecureDelete);
    if (storedTrue(store, keys::k1Random))
        levelOption = "-s";
    // Read last, so seven passes win when both levels are stored.
    if (storedTrue(store, keys::k7DoD))
        levelOption = "-m";
    return secure;
}

Removal::Command Removal::commandFor(const std::string& path) const
{
    std::optional<std::string> level;
    if (!getSecureDeleteFlags(level))
        return plainCommand(path);
    return secureCommand(path, level);
}

Removal::Command Removal::plainCommand(const std::string& path)
{
    std::vector<std::string> arguments = kPlainRemovalOptions;
    arguments.push_back(path);
    return {kRemoveTool, std::move(arguments)};
}

Removal::Command Removal::secureCommand(const std::string& path, const std::optional<std::string>& level) const
{
    std::vector<std::string> arguments {"-r", "-f"};
    if (level)
        arguments.push_back(*level);
    arguments.push_back(path);
    return {mSecureRemoveTool, std::move(arguments)};
}

std::optional<ExitStatus> Removal::removePath(const std::string& path) const
{
    return run(commandFor(path), path);
}

std::optional<ExitStatus> Removal::secureRemovePath(const std::string& path) const
{
    std::optional<std::string> level;
    getSecureDeleteFlags(level);
    return run(secureCommand(path, level), path);
}

std::optional<ExitStatus> Removal::insecureRemovePath(const std::string& path) const
{
    return run(plainCommand(path), path);
}

std::optional<ExitStatus> Removal::run(const Command& command, const std::string& path) const
{
    Started started = start(command, path);
    const std::optional<ExitStatus> status = ended(started);
    finish(command.program, path, status);
    return status;
}

std::optional<ExitStatus> Removal::ended(Started& started)
{
    if (!started.child)
        return started.finished;
    started.child->reap();
    return started.child->exitStatus();
}

Removal::Started Removal::start(const Command& command, const std::string& path) const
{
    const bool secure = command.program != kRemoveTool;
    logLine((secure ? "Secure delete old item named: " : "Delete old item named: ") + escapedString(path));
    // The tests' runner records the command and ends at once.
    if (mToolRunner)
        return {std::nullopt, mToolRunner(command.program, command.arguments)};
    int error = 0;
    auto child = ChildProcess::spawn(command.program, command.arguments, ChildProcess::Output::Inherit, error);
    if (!child)
        logLine("Could not start " + command.program + ": " + std::strerror(error));
    return {std::move(child), std::nullopt};
}

void Removal::finish(const std::string& program, const std::string& path, const std::optional<ExitStatus>& status)
{
    if (status && !status->succeeded())
        logLine("Could not remove item named: " + escapedString(path) + " (" + program + ": " +
                status->describe() + ")");
    // Trash info follows the item, so file managers show no orphan entry.
    trashinfo::forgetRemovedItem(path);
}

void Removal::removePaths(const std::vector<std::string>& paths, const Removed& removed) const
{
    // The path before: its tool has ended; its info and the caller's checks
    // wait until the next path's tool has started.
    std::optional<std::size_t> previous;
    std::string previousProgram;
    std::optional<ExitStatus> previousStatus;
    const auto finishPrevious = [&] {
        if (!previous)
            return;
        finish(previousProgram, paths[*previous], previousStatus);
        removed(*previous, previousStatus);
        previous.reset();
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Command command = commandFor(paths[i]);
        Started started = start(command, paths[i]);
        finishPrevious();
        previous = i;
        previousProgram = command.program;
        previousStatus = ended(started);
    }
    finishPrevious();
}

} // namespace brellow
