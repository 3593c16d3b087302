// The login item's launcher with the real helper on a private bus. Runs in a
// PID namespace of its own (own-pid-namespace.sh): the helpers it sees are its.

#include "ChildProgram.h"
#include "ControlNotifications.h"
#include "ListeningSocket.h"
#include "NotificationCenter.h"
#include "PrivateBus.h"
#include "ProcessList.h"
#include "TempHome.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

TEST(LauncherTest, StartsOneDetachedHelperThatOutlivesIt)
{
    TempHome home;
    PrivateBus bus;
    QTemporaryDir folder;
    const fs::path resources = folder.path().toStdString();
    for (const char* resource : {"brellowd", "BrellowLauncher.app", "srm"})
        fs::create_symlink(fs::path(BRELLOW_RESOURCE_DIR) / resource, resources / resource);
    fs::create_symlink("/usr/bin/7za", resources / "7za");
    SignalRecorder reports(bus.newConnection(), {notify::kDStatus});

    const auto runLauncher = [&] {
        ChildProgram launcher((resources / "BrellowLauncher.app").string(), {}, home.environment(bus.address()));
        EXPECT_TRUE(launcher.start()) << launcher.error();
        EXPECT_TRUE(launcher.waitForExit());
        EXPECT_EQ(launcher.exitCode(), 0) << launcher.standardError();
    };

    ASSERT_EQ(findRunningHelper(), -1) << "another helper runs in this PID namespace";
    runLauncher();
    // The launcher has ended; its helper runs on, in a session of its own.
    ASSERT_TRUE(spinUntil([] { return findRunningHelper() != -1; }));
    const pid_t helper = findRunningHelper();
    EXPECT_EQ(::getsid(helper), helper);
    ASSERT_TRUE(reports.waitFor(1)); // the helper's announcement: it is on the bus

    runLauncher();
    EXPECT_EQ(findRunningHelper(), helper);
    const auto table = GetBSDProcessList();
    ASSERT_TRUE(table.has_value()) << table.error().message();
    EXPECT_EQ(std::count_if(table->begin(), table->end(),
                            [](const ProcessRecord& r) { return std::strstr(r.comm, "brellowd") != nullptr; }),
              1);

    NotificationCenter sender(bus.newConnection());
    sender.post(notify::kQuit, "com.ostrella.brellow");
    EXPECT_TRUE(spinUntil([&] { return !fs::exists("/proc/" + std::to_string(helper)); }));
}

// `brellow start` starts the helper of its installation as the launcher
// does, and says so; with one running it starts none.
TEST(LauncherTest, TheCommandLineStartsTheHelperLikeTheLauncher)
{
    TempHome home;
    PrivateBus bus;
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "libexec/brellow");
    // The program is copied, not linked: its resolved path then lies under this root, next to
    // libexec, and not where BRELLOW_CLI is.
    fs::copy_file(BRELLOW_CLI, root / "bin/brellow");
    for (const char* resource : {"brellowd", "srm"})
        fs::create_symlink(fs::path(BRELLOW_RESOURCE_DIR) / resource, root / "libexec/brellow" / resource);
    fs::create_symlink("/usr/bin/7za", root / "libexec/brellow/7za");
    SignalRecorder reports(bus.newConnection(), {notify::kDStatus});
    const auto brellow = [&](const std::string& command) {
        ChildProgram cli((root / "bin/brellow").string(), {command}, home.environment(bus.address()));
        EXPECT_TRUE(cli.start()) << cli.error();
        EXPECT_TRUE(cli.waitForExit());
        return std::make_pair(cli.exitCode(), cli.standardOutput());
    };

    ASSERT_EQ(findRunningHelper(), -1) << "another helper runs in this PID namespace";
    EXPECT_EQ(brellow("start"), std::make_pair(0, std::string("started the helper\n")));
    ASSERT_TRUE(spinUntil([] { return findRunningHelper() != -1; }));
    const pid_t helper = findRunningHelper();
    EXPECT_EQ(::getsid(helper), helper);
    ASSERT_TRUE(reports.waitFor(1));
    // Finding a helper already there is a success too: the exit code stays 0 and only the text
    // differs.
    EXPECT_EQ(brellow("start"), std::make_pair(0, std::string("the helper is running already\n")));
    EXPECT_EQ(findRunningHelper(), helper);

    EXPECT_EQ(brellow("quit").first, 0);
    EXPECT_TRUE(spinUntil([&] { return !fs::exists("/proc/" + std::to_string(helper)); }));
}

// Where the helper runs as the user's service (the installation's unit, a
// running service manager, the user bus), `brellow start` starts it through
// the manager as the launcher does, and runs none of its own. systemctl is a
// stand-in that records its arguments, bound over the real one in a mount
// namespace of the command's own.
TEST(LauncherTest, TheCommandLineStartsTheHelperThroughTheUsersService)
{
    TempHome home;
    QTemporaryDir folder;
    const fs::path root = folder.path().toStdString();
    fs::create_directories(root / "bin");
    fs::create_directories(root / "libexec/brellow");
    fs::create_directories(root / "lib/systemd/user");
    fs::copy_file(BRELLOW_CLI, root / "bin/brellow");
    fs::create_symlink(fs::path(BRELLOW_RESOURCE_DIR) / "brellowd", root / "libexec/brellow/brellowd");
    std::ofstream(root / "lib/systemd/user/brellowd.service") << "[Service]\n";
    // A socket each where the manager and the user bus have theirs.
    makeSocket(home.runtimeDir() / "systemd/private");
    makeSocket(home.runtimeDir() / "bus");
    const fs::path calls = root / "systemctl-calls";
    const fs::path standIn = root / "systemctl";
    std::ofstream(standIn) << "#!/bin/sh\necho \"$@\" >>'" << calls.string() << "'\n";
    fs::permissions(standIn, fs::perms::owner_all);
    const std::string systemctl = ::access("/usr/bin/systemctl", X_OK) == 0 ? "/usr/bin/systemctl" : "/bin/systemctl";
    if (::access(systemctl.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no systemctl to stand in for";

    QProcessEnvironment environment = home.environment("unix:path=" + (home.runtimeDir() / "bus").string());
    const auto run = [&](std::vector<std::string> arguments) {
        ChildProgram program("/usr/bin/unshare", std::move(arguments), environment);
        EXPECT_TRUE(program.start()) << program.error();
        EXPECT_TRUE(program.waitForExit());
        return std::make_pair(program.exitCode(), program.standardOutput());
    };
    std::vector<std::string> prefix;
    if (run({"--mount", "true"}).first != 0) {
        prefix = {"--user", "--map-root-user"};
        if (run({"--user", "--map-root-user", "--mount", "true"}).first != 0)
            GTEST_SKIP() << "no mount namespace to put a stand-in systemctl in";
    }
    std::vector<std::string> start = prefix;
    start.insert(start.end(), {"--mount", "sh", "-c", "mount --bind \"$0\" \"$1\" && exec \"$2\" start",
                               standIn.string(), systemctl, (root / "bin/brellow").string()});

    ASSERT_EQ(findRunningHelper(), -1) << "another helper runs in this PID namespace";
    EXPECT_EQ(run(start), std::make_pair(0, std::string("started the helper\n")));
    std::ifstream recorded(calls);
    const std::string called((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    EXPECT_EQ(called, "--user start brellowd.service\n");
    EXPECT_EQ(findRunningHelper(), -1) << "the command started a helper of its own";
}

int main(int argc, char** argv)
{
    // Comes before the application object and before any test opens a bus connection.
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
