// Removal of Trash items and archives, plainly with /bin/rm or securely with
// Brellow's srm, as the settings say.

#include "SharedUtilities.h"

#include "Log.h"
#include "MyExtensions.h"
#include "Preferences.h"
#include "SettingsKeys.h"
#include "TrashInfo.h"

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

bool SharedUtilities::getSecureDeleteFlags(std::optional<std::string>& levelOption)
{
    levelOption.reset();
    auto& store = Preferences::forAppID(appID());
    const bool secure = storedTrue(store, keys::kSecureDelete);
    if (storedTrue(store, keys::k1Random))
        levelOption = "-s";
    // Read last, so seven passes win when both levels are stored.
    if (storedTrue(store, keys::k7DoD))
        levelOption = "-m";
    return secure;
}

std::optional<ExitStatus> SharedUtilities::removePath(const std::string& path)
{
    std::optional<std::string> level;
    if (!mSharedUtilities->getSecureDeleteFlags(level))
        return runRemoval(kRemoveTool, kPlainRemovalOptions, path);
    std::vector<std::string> arguments {"-r", "-f"};
    if (level)
        arguments.push_back(*level);
    return runRemoval(mSecureRemoveTool, std::move(arguments), path);
}

std::optional<ExitStatus> SharedUtilities::secureRemovePath(const std::string& path)
{
    std::optional<std::string> level;
    mSharedUtilities->getSecureDeleteFlags(level);
    std::vector<std::string> arguments {"-r", "-f"};
    if (level)
        arguments.push_back(*level);
    return runRemoval(mSecureRemoveTool, std::move(arguments), path);
}

std::optional<ExitStatus> SharedUtilities::insecureRemovePath(const std::string& path)
{
    return runRemoval(kRemoveTool, kPlainRemovalOptions, path);
}

std::optional<ExitStatus> SharedUtilities::runRemoval(const std::string& program, std::vector<std::string> arguments,
                                                      const std::string& path)
{
    const bool secure = program != kRemoveTool;
    logLine((secure ? "Secure delete old item named: " : "Delete old item named: ") + escapedString(path));
    arguments.push_back(path);
    const auto status = mToolRunner(program, arguments);
    if (status && !status->succeeded())
        logLine("Could not remove item named: " + escapedString(path) + " (" + program + ": " + status->describe() +
                ")");
    // Trash info follows the item, so file managers show no orphan entry.
    trashinfo::forgetRemovedItem(path);
    return status;
}

} // namespace brellow
