#include "Removal.h"

#include "Log.h"
#include "MountTable.h"
#include "MyExtensions.h"
#include "Preferences.h"
#include "SettingsKeys.h"
#include "TrashInfo.h"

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

std::optional<ExitStatus> Removal::removePath(const std::string& path) const
{
    std::optional<std::string> level;
    if (!getSecureDeleteFlags(level))
        return insecureRemovePath(path);
    return runSecureRemoval(path, level);
}

std::optional<ExitStatus> Removal::secureRemovePath(const std::string& path) const
{
    std::optional<std::string> level;
    getSecureDeleteFlags(level);
    return runSecureRemoval(path, level);
}

std::optional<ExitStatus> Removal::insecureRemovePath(const std::string& path) const
{
    return runRemoval(kRemoveTool, kPlainRemovalOptions, path);
}

std::optional<ExitStatus> Removal::runSecureRemoval(const std::string& path,
                                                    const std::optional<std::string>& level) const
{
    std::vector<std::string> arguments {"-r", "-f"};
    if (level)
        arguments.push_back(*level);
    return runRemoval(mSecureRemoveTool, std::move(arguments), path);
}

std::optional<std::string> Removal::keptBecause(const std::string& path)
{
    if (const auto mount = mountReachedBy(path))
        return "it is or holds a mount point (" + *mount + ")";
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
