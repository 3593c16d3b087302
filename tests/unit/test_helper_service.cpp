// When the launcher and the window start the helper through the user's
// service manager: the unit of the helper's own installation, a running
// manager, and the session bus the service finds.

#include "HelperService.h"
#include "UnitSupport.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

using namespace brellow;
using namespace brellow::test;

namespace {

namespace fs = std::filesystem;

// A listening unix socket at path, as a running service manager or bus has.
void makeSocket(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

} // namespace

TEST(HelperService, OnlyTheInstallationsOwnUnitUnderARunningManagerOnTheUserBus)
{
    TempDir tree;
    const fs::path helperFolder = tree.path() / "libexec/brellow";
    fs::create_directories(helperFolder);
    const fs::path runtime = tree.path() / "run";
    const std::string userBus = "unix:path=" + (runtime / "bus").string();
    const fs::path unit = helperUnitPath(helperFolder);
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
    EXPECT_FALSE(helperRunsAsService(tree.path() / "build/libexec/brellow")) << "a tree without the unit";
}
