// The real brellowd on a private bus with a temporary home: its start-up
// announcement, its answers to the settings window's commands, passes with
// the real archiver, cancel and quit.

#include "HelperFixture.h"
#include "ChildProgram.h"
#include "ControlNotifications.h"
#include "Landlock.h"
#include "PrivateBus.h"
#include "ProcessPriority.h"
#include "TempHome.h"
#include "UniqueFd.h"

#include <QCoreApplication>
#include <QDBusMessage>

#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

TEST_F(Helper, AnnouncesItsStateAtStartUpAndAnswersDidSelectOnce)
{
    startHelper();
    EXPECT_NE(mHelper->standardError().find("Brellow Helper Startup\n"), std::string::npos);
    EXPECT_EQ(mHelper->standardError().find("Notification Received"), std::string::npos);

    send(notify::kDidSelect);
    ASSERT_TRUE(waitForReports(2));
    spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(reports(), (Reports {kReady, kEndRemove}));
    // Logged right after the answer.
    EXPECT_TRUE(spinUntil([&] {
        return mHelper->standardError().find("Notification Received name: ComOstrellaBrellowDidSelectNotification, "
                                             "object: com.ostrella.brellow, userinfo: (null)\n") != std::string::npos;
    })) << mHelper->standardError();
}

TEST_F(Helper, QuitWhileIdleEndsAtOnce)
{
    startHelper();
    send(notify::kQuit);
    ASSERT_TRUE(mHelper->waitForExit());
    EXPECT_EQ(mHelper->exitCode(), 0);
    // A quit ends the helper without the shutdown line.
    EXPECT_EQ(mHelper->standardError().find("Brellow Helper Shutdown"), std::string::npos);
    EXPECT_TRUE(reports().empty());
}

// A logout's SIGTERM, SIGINT and SIGHUP are a quit: status 0 and one line.
TEST_F(Helper, TerminationSignalsAreAQuit)
{
    for (const auto& [signal, name] : {std::pair {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        startHelper();
        ASSERT_EQ(::kill(static_cast<pid_t>(mHelper->pid()), signal), 0);
        ASSERT_TRUE(mHelper->waitForExit());
        EXPECT_EQ(mHelper->exitCode(), 0);
        EXPECT_NE(
            mHelper->standardError().find(std::string("Brellow Helper received ") + name + "; it ends as on a quit\n"),
            std::string::npos)
            << mHelper->standardError();
    }
}

TEST_F(Helper, WithoutASessionBusItSaysSoAndFails)
{
    ChildProgram helper(BRELLOW_RESOURCE_DIR "/brellowd", {}, mHome.environment());
    ASSERT_TRUE(helper.start());
    ASSERT_TRUE(helper.waitForExit());
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_NE(helper.standardError().find("Cannot reach the D-Bus session bus"), std::string::npos)
        << helper.standardError();
}

TEST_F(Helper, CompactNowPacksTheTrash)
{
    REQUIRE_PRIVATE_TRASH();
    writeFile(mHome.trashFiles() / "a.txt", "alpha");
    writeFile(mHome.trashInfo() / "a.txt.trashinfo",
              "[Trash Info]\nPath=/home/u/a.txt\nDeletionDate=2026-12-01T10:00:00\n");
    writeFile(mHome.trashFiles() / ".hidden", "h");
    startHelper();

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(reports(), (Reports {kCompacting, kCompacting, kStartRemove, kEndRemove, kReady}));
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {".hidden", "a.txt.zip"}));
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {"a.txt.zip.trashinfo"});
    EXPECT_NE(mHelper->standardError().find(
                  "Successfully compacted trash item named: " + (mHome.trashFiles() / "a.txt").string() + "\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(mHome.trashDir() / "directorysizes")) << "a size cache nobody kept";
    EXPECT_TRUE(mHelper->isRunning());
}

// Trash info as the desktop's clients and other tools write it: each item
// is packed with its place and date carried over, and one whose info cannot
// be read stays as it is, info and all.
TEST_F(Helper, APassReadsTrashInfoAsClientsWriteItAndKeepsWhatItCannotRead)
{
    REQUIRE_PRIVATE_TRASH();
    struct Case {
        const char* name;
        std::string info; // the text after Path=/home/u/NAME, a line break and DeletionDate=
        std::string date; // as written: carried over verbatim
        bool packed;
    };
    const std::vector<Case> cases {
        {"bom.txt", "\xEF\xBB\xBF[Trash Info]\nPath=/home/u/bom.txt\nDeletionDate=2026-12-01T10:00:00\n",
         "2026-12-01T10:00:00", true},
        {"crlf.txt", "[Trash Info]\r\nPath=/home/u/crlf.txt\r\nDeletionDate=2026-12-01T10:00:00\r\n",
         "2026-12-01T10:00:00", true},
        {"zone.txt", "[Trash Info]\nPath=/home/u/zone.txt\nDeletionDate=2026-12-01T10:00:00+01:00\n",
         "2026-12-01T10:00:00+01:00", true},
        {"utc.txt", "[Trash Info]\nPath=/home/u/utc.txt\nDeletionDate=2026-12-01T10:00:00Z\n", "2026-12-01T10:00:00Z",
         true},
        {"extra.txt",
         "[Trash Info]\nPath=/home/u/extra.txt\nX-Client-Origin=files\nDeletionDate=2026-12-01T10:00:00\n"
         "[Other Group]\nPath=/elsewhere\n",
         "2026-12-01T10:00:00", true},
        {"open end.txt", "[Trash Info]\nPath=/home/u/open%20end.txt\nDeletionDate=2026-12-01T10:00:00",
         "2026-12-01T10:00:00", true},
        {"reversed.txt", "[Trash Info]\nDeletionDate=2026-12-01T10:00:00\nPath=/home/u/reversed.txt\n",
         "2026-12-01T10:00:00", true},
        {"utf-16.txt", std::string("\xFF\xFE[\0T\0r\0a\0s\0h\0", 14), "", false},
        {"no path.txt", "[Trash Info]\nDeletionDate=2026-12-01T10:00:00\n", "", false},
    };
    for (const Case& item : cases) {
        writeFile(mHome.trashFiles() / item.name, std::string("content of ") + item.name);
        writeFile(mHome.trashInfo() / (std::string(item.name) + ".trashinfo"), item.info);
    }
    startHelper();
    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();

    const std::string logged = mHelper->standardError();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const std::string name = item.name;
        const fs::path itemInfo = mHome.trashInfo() / (name + ".trashinfo");
        const fs::path archiveInfo = mHome.trashInfo() / (name + ".zip.trashinfo");
        EXPECT_EQ(fs::exists(mHome.trashFiles() / name), !item.packed);
        EXPECT_EQ(fs::exists(mHome.trashFiles() / (name + ".zip")), item.packed);
        EXPECT_EQ(fs::exists(itemInfo), !item.packed);
        EXPECT_EQ(fs::exists(archiveInfo), item.packed);
        if (item.packed) {
            const std::string written = readFile(archiveInfo);
            EXPECT_NE(written.find("\nDeletionDate=" + item.date + "\n"), std::string::npos) << written;
            EXPECT_NE(written.find(".txt.zip\n"), std::string::npos) << written;
            continue;
        }
        EXPECT_EQ(readFile(itemInfo), item.info);
        EXPECT_NE(logged.find("Trash item named: " + (mHome.trashFiles() / name).string() +
                              " has trash info that cannot be read; it is left in place\n"),
                  std::string::npos)
            << logged;
    }
}

// The cache of folder sizes that file managers keep beside files/ (as KIO
// writes it: SIZE MTIME NAME, the name percent-encoded) loses the line of
// every folder a pass packs, and keeps every other line as it was.
TEST_F(Helper, APackedFolderLeavesTheTrashsSizeCache)
{
    REQUIRE_PRIVATE_TRASH();
    const auto trashFolder = [&](const std::string& name) {
        std::filesystem::create_directory(mHome.trashFiles() / name);
        writeFile(mHome.trashFiles() / name / "file", "content of " + name);
        writeFile(mHome.trashInfo() / (name + ".trashinfo"),
                  "[Trash Info]\nPath=/home/u/" + name + "\nDeletionDate=2026-12-01T10:00:00\n");
        setAge(mHome.trashFiles() / name, std::chrono::hours(1));
    };
    trashFolder("my dir");
    trashFolder("caf\xc3\xa9 100%");
    // A folder holding a pipe is never packed: its line stays.
    trashFolder("pipes");
    ASSERT_EQ(::mkfifo((mHome.trashFiles() / "pipes/fifo").c_str(), 0600), 0);
    setAge(mHome.trashFiles() / "pipes", std::chrono::hours(1));
    const std::string kept = "4096 1764583200 pipes\n"
                             "123 1764583200 gone%20long%20ago\n";
    writeFile(mHome.trashDir() / "directorysizes",
              "19 1764583200 my%20dir\n" + kept.substr(0, 22) + "21 1764583200 caf%C3%A9%20100%25\n" + kept.substr(22));
    startHelper();

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"caf\xc3\xa9 100%.zip", "my dir.zip", "pipes"}));
    EXPECT_EQ(readFile(mHome.trashDir() / "directorysizes"), kept);
    EXPECT_EQ(names(mHome.trashDir()), (std::vector<std::string> {"directorysizes", "files", "info"}));
}

// The system refuses the pass thread (clone3 fails with EAGAIN, as with too
// many processes): the helper logs it, says READY, stays, and the next
// request runs the pass.
TEST_F(Helper, ARefusedPassThreadEndsTheRequestAndTheNextOneRuns)
{
    REQUIRE_PRIVATE_TRASH();
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    writeFile(mHome.trashFiles() / "a.txt", "alpha");
    startHelper();
    // The helper's first new thread from now on is the pass thread.
    ChildProgram strace("/usr/bin/strace",
                        {"-f", "-o", "/dev/null", "-e", "trace=clone3", "-e", "inject=clone3:error=EAGAIN:when=1", "-p",
                         std::to_string(mHelper->pid())},
                        mHome.environment(mBus.address()));
    ASSERT_TRUE(strace.start()) << strace.error();
    ASSERT_TRUE(spinUntil([&] { return strace.standardError().find("attached") != std::string::npos; }))
        << strace.standardError();

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(reports(), (Reports {kCompacting, kReady}));
    EXPECT_NE(mHelper->standardError().find("Could not start the compaction pass thread: Resource temporarily "
                                            "unavailable\n"),
              std::string::npos)
        << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"a.txt"});
    EXPECT_TRUE(mHelper->isRunning());

    mRecorder.clear();
    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"a.txt.zip"});
    EXPECT_TRUE(mHelper->isRunning());
}

TEST_F(Helper, SecondEditionUsesItsOwnSettings)
{
    REQUIRE_PRIVATE_TRASH();
    const auto program = programCopy();
    writeFile(fs::path(program).parent_path() / "zuli", "");
    fs::create_directories(mHome.configHome() / "brellow");
    writeFile(mHome.configHome() / "brellow/com.ostrella.kestavotindle.json", R"({"mArchiveFormatPopUpButton":"7z"})");
    writeFile(mHome.configHome() / "brellow/com.ostrella.brellow.json", R"({"mArchiveFormatPopUpButton":"zip"})");
    writeFile(mHome.trashFiles() / "b", "bravo");
    startHelper(program);

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"b.7z"});
}

// With secure removal on and no level stored, srm is asked for one pass, as
// the settings window shows the level.
TEST_F(Helper, SecureRemovalWithNoLevelStoredIsOnePass)
{
    REQUIRE_PRIVATE_TRASH();
    const auto program = programCopy();
    const fs::path folder = fs::path(program).parent_path();
    const fs::path arguments = folder / "srm-arguments";
    fs::remove(folder / "srm");
    writeFile(folder / "srm", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + arguments.string() + "'\nexec '" +
                                  BRELLOW_RESOURCE_DIR "/srm' \"$@\"\n");
    fs::permissions(folder / "srm", fs::perms::owner_all);
    storeSettings(R"({"mSecureDeleteCheckbox": true})");
    writeFile(mHome.trashFiles() / "secret.txt", "secret");
    startHelper(program);

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"secret.txt.zip"});
    EXPECT_EQ(readFile(arguments), "-r\n-f\n-s\n" + (mHome.trashFiles() / "secret.txt").string() + "\n");
}

TEST_F(Helper, QuitDuringAPassEndsAfterItsReadyWhateverIsAskedMeanwhile)
{
    REQUIRE_PRIVATE_TRASH();
    // An archiver that waits at its gate: the pass is still working when the
    // quit comes.
    const fs::path started = mHome.home() / "archiver-started";
    const fs::path gate = mHome.home() / "gate";
    const auto program = programCopy("touch '" + started.string() + "'\nwhile [ ! -e '" + gate.string() +
                                     "' ]; do sleep 0.05; done\n"
                                     "for a; do archive=$p; p=$a; done\nprintf x > \"$archive\"\n");
    writeFile(mHome.trashFiles() / "one", "1");
    writeFile(mHome.trashFiles() / "two", "2");
    startHelper(program);

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kCompacting, 2));
    ASSERT_TRUE(spinUntil([&] { return fs::exists(started); })) << mHelper->standardError();
    send(notify::kQuit);
    // A second pass asked for now finds the first working: it is answered
    // with COMPACTING alone, and it must not end the process under the first
    // one. A question answered after it shows that nothing else was said.
    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kCompacting, 3)) << mHelper->standardError();
    send(notify::kDidSelect);
    ASSERT_TRUE(waitForReport(kEndRemove)) << mHelper->standardError();
    EXPECT_EQ(reports(), (Reports {kCompacting, kCompacting, kCompacting, kCompacting, kEndRemove}))
        << "no READY while the pass works";
    EXPECT_TRUE(mHelper->isRunning());
    writeFile(gate, "");
    ASSERT_TRUE(mHelper->waitForExit()) << mHelper->standardError();
    EXPECT_EQ(mHelper->exitCode(), 0);
    // The pass finished its work and its READY, the only one, reached the bus first.
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"one.zip", "two.zip"}));
    ASSERT_TRUE(waitForReport(kReady));
    EXPECT_EQ(reports().back(), kReady);
    const Reports all = reports();
    EXPECT_EQ(std::count(all.begin(), all.end(), kReady), 1);
    EXPECT_EQ(mHelper->standardError().find("Brellow Helper Shutdown"), std::string::npos);
}

TEST_F(Helper, CancelEndsEveryRunningArchiver)
{
    REQUIRE_PRIVATE_TRASH();
    // Each archiver notes its process; several may run at once.
    const fs::path started = mHome.home() / "archiver-pids";
    const auto program = programCopy("for a; do archive=$p; p=$a; done\nprintf partial > \"$archive\"\n"
                                     "echo $$ >> '" +
                                     started.string() + "'\nexec sleep 120\n");
    writeFile(mHome.trashFiles() / "first", "1");
    writeFile(mHome.trashFiles() / "second", "2");
    startHelper(program);

    send(notify::kCompactNow);
    ASSERT_TRUE(spinUntil([&] { return fs::exists(started); }));
    send(notify::kCancel);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();

    std::istringstream pids(readFile(started));
    int archivers = 0;
    for (std::string pid; std::getline(pids, pid); ++archivers)
        EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "the archiver " << pid << " still runs";
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"first", "second"}));
    // Each partial archive removed between a pair of reports (an archiver
    // ended before it wrote its own leaves none).
    const Reports got = reports();
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(Reports(got.begin(), got.begin() + 2), (Reports {kCompacting, kCompacting}));
    EXPECT_EQ(got.back(), kReady);
    const std::size_t pairs = (got.size() - 3) / 2;
    EXPECT_GE(pairs, 1u);
    EXPECT_LE(pairs, std::size_t(archivers));
    for (std::size_t i = 0; i < pairs; ++i)
        EXPECT_EQ(Reports(got.begin() + 2 + 2 * i, got.begin() + 4 + 2 * i), (Reports {kStartRemove, kEndRemove}));
}

namespace {

// A pass whose archiver notes its process and then works on for two minutes.
class ArchiverAtWork : public Helper {
protected:
    // Starts the pass; the archiver's process id, or 0 when it did not start.
    pid_t startPass()
    {
        const fs::path started = mHome.home() / "archiver-pid";
        const auto program = programCopy("echo $$ > '" + started.string() + ".tmp'\nmv '" + started.string() +
                                         ".tmp' '" + started.string() + "'\nexec sleep 120\n");
        writeFile(mHome.trashFiles() / "item", "1");
        startHelper(program);
        send(notify::kCompactNow);
        if (!spinUntil([&] { return fs::exists(started); }))
            return 0;
        return std::stoi(readFile(started));
    }
};

} // namespace

TEST_F(ArchiverAtWork, ChildrenRunAtBackgroundPriorityWhileTheHelperKeepsTheUsers)
{
    REQUIRE_PRIVATE_TRASH();
    const pid_t archiver = startPass();
    ASSERT_GT(archiver, 0) << mHelper->standardError();
    const pid_t helper = static_cast<pid_t>(mHelper->pid());
    EXPECT_EQ(niceOf(archiver), 19);
    EXPECT_EQ(ioClassOf(archiver), kIoClassIdle);
    EXPECT_EQ(niceOf(helper), ::getpriority(PRIO_PROCESS, 0));
    EXPECT_EQ(ioClassOf(helper), ioClassOf(::getpid()));

    send(notify::kCancel);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
}

TEST_F(ArchiverAtWork, AKilledHelpersArchiverEndsWithIt)
{
    REQUIRE_PRIVATE_TRASH();
    const pid_t archiver = startPass();
    ASSERT_GT(archiver, 0) << mHelper->standardError();
    // Names that one process for good, whoever reaps it.
    const UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, archiver, 0)));
    ASSERT_TRUE(pidfd.valid()) << std::strerror(errno);
    ASSERT_EQ(::kill(static_cast<pid_t>(mHelper->pid()), SIGKILL), 0);
    ASSERT_TRUE(mHelper->waitForExit());
    // Killed with its helper; the deadline is generous, the archiver would
    // sleep on for two minutes otherwise.
    pollfd ended {pidfd.get(), POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 10000), 1) << "the archiver " << archiver << " still runs";
}

namespace {

class Confinement : public Helper, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(Confinement, ThePackingArchiverWritesOnlyItsWorkFolderAndUnconfinedTheHelperSaysSo)
{
    REQUIRE_PRIVATE_TRASH();
    const bool confined = GetParam();
    if (confined && !confinementAvailable())
        GTEST_SKIP() << "this kernel has no Landlock";
    // An archiver that first writes into the home folder, then packs.
    const fs::path escaped = mHome.home() / "escaped";
    const auto program = programCopy("echo escaped > '" + escaped.string() + "'\nexec /usr/bin/7za \"$@\"\n");
    // This stand-in is the probe: confined, it must stay so.
    if (confined)
        confineArchiversAgain();
    writeFile(mHome.trashFiles() / "item", "1");
    startHelper(program);
    const std::string line = "The archiver runs unconfined (BRELLOW_CONFINEMENT=off): archives with entries inside "
                             "their own links are refused\n";
    // Logged at start-up, before any pass.
    EXPECT_EQ(mHelper->standardError().find(line) != std::string::npos, !confined) << mHelper->standardError();

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"item.zip"});
    EXPECT_EQ(fs::exists(escaped), !confined);
    const std::string logged = mHelper->standardError();
    const auto first = logged.find(line);
    EXPECT_TRUE(first == std::string::npos || logged.find(line, first + 1) == std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, Confinement, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Confined" : "Unconfined"; });

TEST_F(Helper, CancelDuringALargeItemKeepsItWhole)
{
    REQUIRE_PRIVATE_TRASH();
    // Random data keeps the real 7za busy for seconds.
    const auto item = mHome.trashFiles() / "large";
    writeRandomFile(item, 64);
    writeFile(mHome.trashFiles() / "small", "s");
    startHelper();

    send(notify::kCompactNow);
    // The archiver has started once its hidden work folder appears.
    ASSERT_TRUE(spinUntil([&] {
        for (const auto& name : names(mHome.trashFiles()))
            if (name.starts_with(".brellow-partial-"))
                return true;
        return false;
    }));
    send(notify::kCancel);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();

    const auto left = names(mHome.trashFiles());
    ASSERT_TRUE(std::find(left.begin(), left.end(), "large") != left.end());
    EXPECT_EQ(fs::file_size(item), 64u << 20);
    if (std::find(left.begin(), left.end(), "small.zip") == left.end()) {
        // The large item was being packed: nothing of its archive is left
        // (not even the work folder), and the pass stopped before the small one.
        EXPECT_EQ(left, (std::vector<std::string> {"large", "small"}));
    }
    EXPECT_TRUE(mHelper->isRunning());
}

TEST_F(Helper, BigAndMalformedSignalsLeaveItAnsweringAndUnforged)
{
    REQUIRE_PRIVATE_TRASH();
    startHelper();
    QDBusConnection raw = mBus.newConnection();
    const auto signal = [](const char* name) {
        return QDBusMessage::createSignal(QString::fromLatin1(kNotificationPath),
                                          QString::fromLatin1(kNotificationInterface), QString::fromLatin1(name));
    };
    // Two big string arguments (20 and 50 MB), one just over 4 KiB, and
    // arguments of other kinds or counts.
    for (const int size : {20 << 20, 50 << 20, 4097})
        raw.send(signal(notify::kDidSelect) << QString(size, QLatin1Char('x')));
    raw.send(signal(notify::kDidSelect) << 42);
    raw.send(signal(notify::kDidSelect) << QStringLiteral("a") << QStringLiteral("b"));
    raw.send(signal(notify::kDidSelect));
    // Commands whose arguments are not one string are not obeyed: the
    // helper stays and starts no pass for them.
    raw.send(signal(notify::kQuit));
    raw.send(signal(notify::kQuit) << 42);
    raw.send(signal(notify::kQuit) << QStringLiteral("com.ostrella.brellow") << QStringLiteral("b"));
    raw.send(signal(notify::kCompactNow) << QByteArray("com.ostrella.brellow"));
    // A newline and an escape sequence in an argument forge nothing.
    raw.send(signal(notify::kDidSelect) << QStringLiteral("x\nFORGED Successfully compacted\x1b[31m red"));

    // Sent after them on the same connection, so it arrives last.
    raw.send(signal(notify::kCompactNow) << QStringLiteral("com.ostrella.brellow"));
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError().substr(0, 4096);
    // The helper answers each command before it logs it, and handles them in
    // order: once the compact-now is logged, so is every signal before it.
    ASSERT_TRUE(mRecorder.waitFor([&](const SignalRecorder::Records&) {
        return mHelper->standardError().find("name: ComOstrellaBrellowCompactNowNotification") != std::string::npos;
    })) << mHelper->standardError().substr(0, 4096);
    EXPECT_TRUE(mHelper->isRunning());
    // The DidSelect answered with READY, the one compact-now's pass with its own.
    ASSERT_TRUE(waitForReport(kReady, 2)) << mHelper->standardError().substr(0, 4096);
    const Reports answered = reports();
    EXPECT_EQ(std::count(answered.begin(), answered.end(), kCompacting), 2);
    const std::string logged = mHelper->standardError();
    for (const char* name : {notify::kQuit, notify::kCompactNow, notify::kDidSelect})
        EXPECT_NE(logged.find("Ignored a " + std::string(name) + " signal whose arguments are not one string\n"),
                  std::string::npos)
            << logged.substr(0, 4096);
    EXPECT_EQ(logged.find("name: ComOstrellaBrellowQuitNotification"), std::string::npos) << logged.substr(0, 4096);
    EXPECT_EQ(logged.find("QSocketNotifier"), std::string::npos) << logged.substr(0, 4096);
    EXPECT_EQ(logged.find("xxxxxxxxxxxxxxxx"), std::string::npos) << "an argument over 4 KiB was taken in";
    EXPECT_EQ(logged.find("\nFORGED"), std::string::npos) << logged.substr(0, 4096);
    EXPECT_EQ(logged.find('\x1b'), std::string::npos) << logged.substr(0, 4096);
    EXPECT_NE(logged.find("object: x&#10;FORGED Successfully compacted&#27;[31m red, userinfo: (null)\n"),
              std::string::npos)
        << logged.substr(0, 4096);
    EXPECT_NE(logged.find("Ignored a ComOstrellaBrellowDidSelectNotification signal whose argument is over 4 KiB\n"),
              std::string::npos)
        << logged.substr(0, 4096);
}

TEST_F(Helper, EndsWhenItsBusConnectionBreaks)
{
    startHelper();
    mBus.kill();
    ASSERT_TRUE(mHelper->waitForExit()) << mHelper->standardError();
    const std::string logged = mHelper->standardError();
    EXPECT_NE(logged.find("The D-Bus session bus connection was lost; Brellow Helper ends\n"), std::string::npos)
        << logged;
    EXPECT_TRUE(logged.ends_with("] Brellow Helper Shutdown\n")) << logged;
}

int main(int argc, char** argv)
{
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
