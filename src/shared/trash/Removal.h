#pragma once
// Removal of Trash items and archives, plainly with /bin/rm or securely with
// Brellow's srm, as the settings of one domain say. Each program builds its
// own and keeps it for as long as it removes things; it holds no state that
// changes, so threads may share it.

#include "ChildProcess.h"
#include "Settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class Removal {
public:
    // How removal tools are run: the exit status, or nothing when the tool
    // could not be started. The tests record command lines through it.
    using ToolRunner =
        std::function<std::optional<ExitStatus>(const std::string& program, const std::vector<std::string>& arguments)>;

    // appID names the settings domain that removals without settings of
    // their own read, secureRemoveTool the srm program; without a runner the
    // tools run to completion.
    Removal(std::string appID, std::string secureRemoveTool, ToolRunner runner = {});

    // Each runs the tool to completion on the caller's thread and gives how it
    // ended, or nothing when it could not be started; a tool that fails is
    // logged with the item, the tool and its exit status. A path that is or
    // holds a mount point, or a node on another device (mountReachedBy), is
    // never removed: that is logged once and nothing is started. removePath
    // follows the settings (secure or not, and the level), secureRemovePath
    // always overwrites at the settings' level, insecureRemovePath never
    // overwrites. Without settings given, those of the domain as stored now.
    std::optional<ExitStatus> removePath(const std::string& path) const;
    std::optional<ExitStatus> removePath(const std::string& path, const Settings& settings) const;
    std::optional<ExitStatus> secureRemovePath(const std::string& path) const;
    std::optional<ExitStatus> insecureRemovePath(const std::string& path) const;

    // srm's options before the path: "-r", "-f" and the level's option.
    static std::vector<std::string> secureRemovalOptions(SecureLevel level);

    // Why path is never removed, for the user ("it is or holds a mount point
    // (/home/me/precious)"); nothing when it may be removed.
    static std::optional<Error> keptBecause(const std::string& path);

    const std::string& appID() const { return mAppID; }
    const std::string& secureRemoveTool() const { return mSecureRemoveTool; }

    static constexpr const char* kRemoveTool = "/bin/rm";

private:
    std::optional<ExitStatus> runSecureRemoval(const std::string& path, SecureLevel level) const;
    std::optional<ExitStatus> runRemoval(const std::string& program, std::vector<std::string> arguments,
                                         const std::string& path) const;

    std::string mAppID;
    std::string mSecureRemoveTool;
    ToolRunner mToolRunner;
};

} // namespace brellow
