// The helper against stand-ins of the system's services on private buses
// (python3-dbusmock's templates): UPower's OnBattery, logind's delay lock
// and its suspend announcement on a system bus of the test's own, and the
// desktop's notification service on the session bus. Each drives the real
// brellowd; the moments a test must catch are held by gate files.

#include "HelperFixture.h"
#include "PassSummary.h"
#include "PrivateMount.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <sys/statvfs.h>

#include <filesystem>

using namespace brellow;
using namespace brellow::test;

namespace {

namespace fs = std::filesystem;

// A python3-dbusmock template on a bus, its calls logged to a file.
class MockService {
public:
    MockService(const std::string& busAddress, bool systemBus, const std::string& logFile, const char* templateName,
                const std::string& parameters = "{}")
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromStdString(busAddress));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(busAddress));
        mProgram = std::make_unique<ChildProgram>(
            "/usr/bin/python3",
            std::vector<std::string> {"-m", "dbusmock", systemBus ? "--system" : "--session", "--template",
                                      templateName, "-l", logFile, "-p", parameters},
            environment);
    }
    // Started, and its name owned on the bus.
    bool start(QDBusConnection connection, const QString& name)
    {
        if (!mProgram->start())
            return false;
        return spinUntil([&] { return connection.interface()->isServiceRegistered(name).value(); });
    }
    std::string output() { return mProgram->standardError(); }

private:
    std::unique_ptr<ChildProgram> mProgram;
};

class SystemServices : public Helper {
protected:
    void SetUp() override
    {
        Helper::SetUp();
        mHelperVariables.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                                QString::fromStdString(mSystemBus.address()));
    }

    std::string mockLog(const char* name) const { return (mHome.home() / (std::string(name) + ".log")).string(); }

    // An item and its trash info, last changed an hour ago.
    void trash(const std::string& name, const std::string& content)
    {
        writeFile(mHome.trashFiles() / name, content);
        writeFile(mHome.trashInfo() / (name + ".trashinfo"),
                  "[Trash Info]\nPath=/home/u/" + name + "\nDeletionDate=2026-01-01T10:00:00\n");
    }

    bool helperSaid(const std::string& line)
    {
        return spinUntil([&] { return mHelper->standardError().find(line) != std::string::npos; });
    }

    bool compactAndWait()
    {
        mRecorder.clear();
        send(notify::kCompactNow);
        return waitForReport(kReady);
    }

    // A stand-in for a tool: tells that it started, waits at the gate, then
    // does the work given.
    std::string gated(const std::string& work) const
    {
        return "touch '" + started().string() + "'\nwhile [ ! -e '" + gate().string() + "' ]; do sleep 0.01; done\n" +
               work;
    }
    fs::path started() const { return mHome.home() / "started"; }
    fs::path gate() const { return mHome.home() / "gate"; }
    bool waitUntilStarted()
    {
        return spinUntil([&] { return fs::exists(started()); });
    }

    PrivateBus mSystemBus;
};

// The archive a stand-in 7za writes: "zip", at the path before the item's.
const char* kArchiveStandIn = "for a; do archive=$p; p=$a; done\nprintf zip > \"$archive\"\n";

std::vector<std::string> inhibitors(QDBusConnection bus)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = bus.call(call);
    std::vector<std::string> result;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {"no answer: " + reply.errorMessage().toStdString()};
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        result.push_back((what + " " + who + " " + mode).toStdString());
    }
    list.endArray();
    return result;
}

void emitPrepareForSleep(QDBusConnection bus, bool start)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    call << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariantList {QVariant::fromValue(QDBusVariant(start))};
    bus.call(call);
}

// The Notify calls the stand-in notification service was given, one a line.
std::vector<std::string> notifyCalls(const std::string& logFile)
{
    std::vector<std::string> calls;
    std::istringstream lines(readFile(logFile));
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find(" Notify "); at != std::string::npos)
            calls.push_back(line.substr(at + 1));
    }
    return calls;
}

} // namespace

// Unplugged during a pass the user asked for: the pass goes on and packs
// everything (a timed pass stops; the scheduler's tests show it on their
// clock).
TEST_F(SystemServices, UnpluggedDuringAPassTheUserAskedForGoesOn)
{
    REQUIRE_PRIVATE_TRASH();
    MockService upower(mSystemBus.address(), true, mockLog("upower"), "upower", R"({"OnBattery": false})");
    QDBusConnection system = mSystemBus.newConnection();
    ASSERT_TRUE(upower.start(system, QStringLiteral("org.freedesktop.UPower"))) << upower.output();
    trash("a.txt", "alpha");
    trash("b.txt", "beta");
    startHelper(programCopy(gated(kArchiveStandIn)));

    send(notify::kCompactNow);
    ASSERT_TRUE(waitUntilStarted()) << mHelper->standardError();
    QDBusMessage set = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << QStringLiteral("org.freedesktop.UPower") << QStringLiteral("OnBattery")
        << QVariant::fromValue(QDBusVariant(true));
    ASSERT_EQ(system.call(set).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(helperSaid("The computer runs on battery\n")) << mHelper->standardError();
    writeFile(gate(), "");
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"a.txt.zip", "b.txt.zip"}));
    EXPECT_EQ(mHelper->standardError().find("pass stops"), std::string::npos) << mHelper->standardError();
}

// A suspend announced while a commit removes the originals (srm at its
// gate): the delay lock is held for the commit and released when it ends,
// and until the machine has resumed no pass starts a step of its own.
TEST_F(SystemServices, ASuspendAnnouncedMidCommitWaitsForTheStepAndStartsNoOther)
{
    REQUIRE_PRIVATE_TRASH();
    MockService logind(mSystemBus.address(), true, mockLog("logind"), "logind");
    QDBusConnection system = mSystemBus.newConnection();
    ASSERT_TRUE(logind.start(system, QStringLiteral("org.freedesktop.login1"))) << logind.output();
    storeSettings(R"({"mSecureDeleteCheckbox": true})");
    trash("a.txt", "alpha");
    const std::string program = programCopy(kArchiveStandIn);
    const fs::path srm = fs::path(program).parent_path() / "srm";
    fs::remove(srm);
    writeFile(srm, "#!/bin/sh\n" + gated("for a; do last=$a; done\nrm -rf -- \"$last\"\n"));
    fs::permissions(srm, fs::perms::owner_all);
    startHelper(program);

    send(notify::kCompactNow);
    ASSERT_TRUE(waitUntilStarted()) << mHelper->standardError();
    EXPECT_EQ(inhibitors(system), std::vector<std::string> {"sleep:shutdown Brellow delay"});
    emitPrepareForSleep(system, true);
    ASSERT_TRUE(helperSaid("A suspend is announced: no new step starts")) << mHelper->standardError();
    writeFile(gate(), "");
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"a.txt.zip"}) << "the step was finished";
    EXPECT_TRUE(spinUntil([&] { return inhibitors(system).empty(); })) << "the lock is released";

    trash("b.txt", "beta");
    ASSERT_TRUE(compactAndWait());
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"a.txt.zip", "b.txt"}));
    EXPECT_NE(readFile(mockLog("logind")).find("Inhibit"), std::string::npos);

    emitPrepareForSleep(system, false);
    ASSERT_TRUE(helperSaid("The suspend is over")) << mHelper->standardError();
    ASSERT_TRUE(compactAndWait());
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"a.txt.zip", "b.txt.zip"}));
}

// A small volume filled to the line holds the home Trash: the helper packs
// it at once and says what it freed; an ordinary pass says nothing; a
// missing archiver is said once more, replacing the notice before; with
// mNotifyCheckbox off nothing is said.
TEST_F(SystemServices, ANearlyFullDiskIsPackedAtOnceAndNoticesAreSentAndReplaced)
{
    REQUIRE_PRIVATE_TRASH();
    if (const auto why = mountPrivately("tmpfs", "tmpfs", mHome.trashDir().string()))
        GTEST_SKIP() << "no private mount: " << *why;
    struct Unmount {
        std::string at;
        ~Unmount() { unmountPrivately(at); }
    } unmount {mHome.trashDir().string()};
    fs::create_directories(mHome.trashFiles());
    fs::create_directories(mHome.trashInfo());
    MockService notices(mBus.address(), false, mockLog("notifications"), "notification_daemon");
    ASSERT_TRUE(notices.start(mBus.connection(), QStringLiteral("org.freedesktop.Notifications"))) << notices.output();

    trash("log.txt", std::string(400'000, 'a'));
    struct statvfs volume {};
    ASSERT_EQ(::statvfs(mHome.trashDir().c_str(), &volume), 0);
    const std::uint64_t total = std::uint64_t(volume.f_blocks) * volume.f_frsize;
    const std::uint64_t free = std::uint64_t(volume.f_bavail) * volume.f_frsize;
    ASSERT_GT(free, total / 20);
    writeFile(mHome.trashDir() / "filler", std::string(free - total / 20, 'f'));
    const std::string program = programCopy();

    // Packed after the start-up announcement, without being asked.
    mHelper = std::make_unique<ChildProgram>(program, std::vector<std::string> {}, helperEnvironment());
    ASSERT_TRUE(mHelper->start()) << mHelper->error();
    ASSERT_TRUE(waitForReport(kCompacting)) << mHelper->standardError();
    ASSERT_TRUE(waitForReport(kReady, 2)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"log.txt.zip"});
    auto calls = notifyCalls(mockLog("notifications"));
    ASSERT_EQ(calls.size(), 1u) << mHelper->standardError();
    EXPECT_EQ(calls[0].rfind("Notify \"Brellow\" 0 \"brellow\" \"Freed ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" on Home by packing the Trash\""), std::string::npos) << calls[0];
    EXPECT_NE(mHelper->standardError().find("Told the user: freed "), std::string::npos);
    // The pass summary, which the window reads, records the notice in the same words.
    auto summary = readPassSummary();
    ASSERT_TRUE(summary && summary->notice);
    EXPECT_NE(calls[0].find("\"" + noticeTitle(*summary->notice) + "\" \"" + noticeBody(*summary->notice) + "\""),
              std::string::npos)
        << calls[0];

    trash("note.txt", "ordinary");
    ASSERT_TRUE(compactAndWait());
    EXPECT_EQ(notifyCalls(mockLog("notifications")).size(), 1u) << "an ordinary pass says nothing";

    // The archiver is there but cannot run.
    const fs::path archiver = fs::path(program).parent_path() / "7za";
    fs::remove(archiver);
    writeFile(archiver, "not a program");
    trash("more.txt", "more");
    ASSERT_TRUE(compactAndWait());
    calls = notifyCalls(mockLog("notifications"));
    ASSERT_EQ(calls.size(), 2u) << mHelper->standardError();
    EXPECT_EQ(calls[1].rfind("Notify \"Brellow\" 1 \"brellow\" \"Brellow could not pack the Trash\"", 0), 0u)
        << calls[1];

    storeSettings(R"({"mNotifyCheckbox": false})");
    ASSERT_TRUE(compactAndWait());
    EXPECT_EQ(notifyCalls(mockLog("notifications")).size(), 2u) << "mNotifyCheckbox off";
    // The window still learns of it.
    summary = readPassSummary();
    ASSERT_TRUE(summary && summary->notice);
    EXPECT_EQ(summary->notice->kind, PassNotice::Kind::ArchiverMissing);
}

int main(int argc, char** argv)
{
    isolateFromUserBus();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
