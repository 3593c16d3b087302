#include "Removal.h"

#include "Log.h"
#include "MountTable.h"
#include "MyExtensions.h"
#include "TrashInfo.h"

#include <utility>

namespace brellow {

namespace {

// rm never crosses into another file system: a volume mounted inside an item
// or archive is left whole (rm reports it and fails).
const std::vector<std::string> kPlainRemovalOptions {"-r", "-f", "--one-file-system"};

} // namespace

Removal::Removal(std::string appID, std::string secureRemoveTool, ToolRunner runner)
    : mAppID(std::move(appID))
    , mSecureRemoveTool(std::move(secureRemoveTool))
    , mToolRunner(std::move(runner))
{
}

std::optional<ExitStatus> Removal::removePath(const std::string& path) const
{
    return removePath(path, Settings::forAppID(mAppID));
}

std::optional<ExitStatus> Removal::removePath(const std::string& path, const Settings& settings) const
{
    if (!settings.secureDelete)
        return insecureRemovePath(path);
    return runSecureRemoval(path, settings.secureLevel);
}

std::optional<ExitStatus> Removal::secureRemovePath(const std::string& path) const
{
    return runSecureRemoval(path, Settings::forAppID(mAppID).secureLevel);
}

std::optional<ExitStatus> Removal::insecureRemovePath(const std::string& path) const
{
    return runRemoval(kRemoveTool, kPlainRemovalOptions, path);
}

std::vector<std::string> Removal::secureRemovalOptions(SecureLevel level)
{
    std::vector<std::string> options {"-r", "-f"};
    if (const auto option = secureLevelOption(level))
        options.push_back(*option);
    return options;
}

std::optional<ExitStatus> Removal::runSecureRemoval(const std::string& path, SecureLevel level) const
{
    return runRemoval(mSecureRemoveTool, secureRemovalOptions(level), path);
}

std::optional<Error> Removal::keptBecause(const std::string& path)
{
    if (const auto mount = mountReachedBy(path))
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it is or holds a mount point (%1)"), *mount);
    return std::nullopt;
}

std::optional<ExitStatus> Removal::runRemoval(const std::string& program, std::vector<std::string> arguments,
                                              const std::string& path) const
{
    // Neither rm --one-file-system nor srm sees a bind mount of the same file
    // system: removing through one would empty the folder it shows.
    if (const auto mount = mountReachedBy(path)) {
        logLine("Trash item named: " + escapedString(path) + " is or holds a mount point (" + escapedString(*mount) +
                "); it is left in place");
        return std::nullopt;
    }
    const bool secure = program != kRemoveTool;
    logLine((secure ? "Secure delete old item named: " : "Delete old item named: ") + escapedString(path));
    arguments.push_back(path);
    const auto status = mToolRunner ? mToolRunner(program, arguments) : runToCompletion(program, arguments);
    if (status && !status->succeeded())
        logLine("Could not remove item named: " + escapedString(path) + " (" + program + ": " + status->describe() +
                ")");
    // Trash info follows the item, so file managers show no orphan entry.
    trashinfo::forgetRemovedItem(path);
    return status;
}

} // namespace brellow
