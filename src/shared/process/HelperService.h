#pragma once
// The helper as the user's systemd service (brellowd.service, a user unit
// this installation ships): where the user's service manager runs and the
// helper would find the same session bus under it, the launcher, the
// settings window and `brellow start` start the helper through it, so that
// `systemctl --user stop` and the end of the session stop it cleanly and its
// log goes to the journal. Elsewhere (no user manager, another session bus, a build tree
// without the unit) they start it themselves as before.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace brellow {

inline constexpr const char* kHelperUnit = "brellowd.service";

// Where the installation of the helper in helperFolder has its unit
// (../../lib/systemd/user/brellowd.service in the package).
std::filesystem::path helperUnitPath(const std::filesystem::path& helperFolder);

// Whether the helper is to be started through the user's service manager:
// the unit is installed beside helperFolder's installation, the manager's
// private socket ($XDG_RUNTIME_DIR/systemd/private) is there, and the
// session bus is the user bus of $XDG_RUNTIME_DIR that the service finds.
bool helperRunsAsService(const std::filesystem::path& helperFolder);

// `systemctl --user start brellowd.service`: true once the service has
// started (or ran already); false, with a log line, when it could not.
bool startHelperService();

// The service's main process, when it runs.
std::optional<pid_t> helperServicePid();

} // namespace brellow
