// When the launcher, the window and `brellow start` start the helper through
// the user's service manager: the unit of the helper's own installation, a
// running manager, and the session bus the service finds.

#include "HelperService.h"
#include "ListeningSocket.h"
#include "UnitSupport.h"

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

// Sets up, one after another, the conditions for the helper to run as a service in a temporary
// tree, and expects a no until the last one is met. The unit file, the manager's socket and the
// bus socket stay once made, so each later check changes one condition alone.
TEST(HelperService, OnlyTheInstallationsOwnUnitUnderARunningManagerOnTheUserBus)
{
    TempDir tree;
    const fs::path helperFolder = tree.path() / "libexec/brellow";
    fs::create_directories(helperFolder);
    const fs::path runtime = tree.path() / "run";
    const std::string userBus = "unix:path=" + (runtime / "bus").string();
    const fs::path unit = helperUnitPath(helperFolder);
    // The unit lies under lib, beside the libexec folder two levels above the helper.
    EXPECT_EQ(unit, tree.path() / "lib/systemd/user/brellowd.service");

    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.string());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EXPECT_FALSE(helperRunsAsService(helperFolder)) << "no unit, no manager";

    fs::create_directories(unit.parent_path());
    writeFile(unit, "[Service]\n");
    EXPECT_FALSE(helperRunsAsService(helperFolder)) << "no manager";
    makeSocket(runtime / "systemd/private");
    EXPECT_FALSE(helperRunsAsService(helperFolder)) << "no user bus for the service";
    makeSocket(runtime / "bus");
    EXPECT_TRUE(helperRunsAsService(helperFolder));

    {
        // Naming the runtime folder's own bus counts the same as naming none.
        ScopedEnv sameBus("DBUS_SESSION_BUS_ADDRESS", userBus);
        EXPECT_TRUE(helperRunsAsService(helperFolder));
    }
    {
        ScopedEnv otherBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/dbus-session-of-its-own");
        EXPECT_FALSE(helperRunsAsService(helperFolder)) << "the service would not hear this session";
    }
    {
        ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
        EXPECT_FALSE(helperRunsAsService(helperFolder));
    }
    // Only the folder differs here: its unit would lie under build/lib, where no file was written.
    EXPECT_FALSE(helperRunsAsService(tree.path() / "build/libexec/brellow")) << "a tree without the unit";
}
