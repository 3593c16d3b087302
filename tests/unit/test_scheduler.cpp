// The timer, the pass guard, cancel and quit, on a fake clock.

#include "CompressorFixture.h"
#include "ControlNotifications.h"
#include "PassSummary.h"

#include <system_error>
#include <thread>

using namespace brellow;
using namespace brellow::test;

namespace {

using Test = CompressorTest;

// A stand-in archiver that writes the archive it is given, tells that it has
// started by creating `started`, and then waits until the test creates `gate`.
std::string gatedArchiver(const std::filesystem::path& started, const std::filesystem::path& gate)
{
    return "for a; do archive=$p; p=$a; done\nprintf zip > \"$archive\"\ntouch '" + started.string() +
           "'\nwhile [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done\n";
}

void waitUntilExists(const std::filesystem::path& path)
{
    while (!std::filesystem::exists(path))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

struct TimerCase {
    const char* name;
    std::optional<PrefValue> autoRun, every, period;
    double seconds;
};

} // namespace

TEST_F(Test, TimerSecondsFollowTheStoredSettings)
{
    const auto yes = PrefValue::fromBool(true);
    const TimerCase cases[] = {
        {"nothing stored", {}, {}, {}, 0},
        {"auto run off", PrefValue::fromBool(false), {}, {}, 0},
        {"auto run of another kind", PrefValue::fromString("yes"), {}, {}, 0},
        {"auto run alone: one hour", yes, {}, {}, 3600},
        {"5 minutes", yes, PrefValue::fromInt(5), PrefValue::fromString("Minute(s)"), 300},
        {"5 hours", yes, PrefValue::fromInt(5), PrefValue::fromString("Hour(s)"), 5 * 3600},
        {"count 0", yes, PrefValue::fromInt(0), PrefValue::fromString("Hour(s)"), 0},
        {"count of another kind", yes, PrefValue::fromString("5"), {}, 0},
        {"negative count", yes, PrefValue::fromInt(-2), PrefValue::fromString("Minute(s)"), -120},
        {"days do not drive the timer", yes, PrefValue::fromInt(1), PrefValue::fromString("Day(s)"), 0},
        {"period of another kind", yes, PrefValue::fromInt(1), PrefValue::fromInt(3), 0},
        {"prefix is case-sensitive", yes, PrefValue::fromInt(1), PrefValue::fromString("minute"), 0},
        {"a day in hours", yes, PrefValue::fromInt(24), {}, 24 * 3600},
    };
    auto& scheduler = compressor();
    for (const auto& c : cases) {
        store({{keys::kAutoRun, c.autoRun}, {keys::kRunEvery, c.every}, {keys::kRunPeriod, c.period}});
        EXPECT_EQ(scheduler.getTimerSeconds(), c.seconds) << c.name;
    }
}

TEST_F(Test, RestartKeepsAnUnchangedTimerAndRearmsAChangedOne)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    set(keys::kRunEvery, PrefValue::fromInt(5));
    set(keys::kRunPeriod, PrefValue::fromString("Minute(s)"));
    auto& scheduler = compressor();
    scheduler.startTimer();
    EXPECT_EQ(mLoop.nextDue(), 300);

    mLoop.advance(100);
    scheduler.restartTimer();
    EXPECT_EQ(mLoop.nextDue(), 200) << "an unchanged interval keeps its remaining time";
    EXPECT_EQ(mLoop.armedTimers(), 1u);

    set(keys::kRunEvery, PrefValue::fromInt(10));
    scheduler.restartTimer();
    EXPECT_EQ(mLoop.nextDue(), 600) << "a changed interval starts again from now";
    EXPECT_EQ(mLoop.armedTimers(), 1u);

    set(keys::kAutoRun, PrefValue::fromBool(false));
    scheduler.restartTimer();
    EXPECT_EQ(mLoop.armedTimers(), 0u);
    EXPECT_FALSE(scheduler.timerArmed());
}

TEST_F(Test, NegativeIntervalArmsNoTimer)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    set(keys::kRunEvery, PrefValue::fromInt(-1));
    auto& scheduler = compressor();
    scheduler.startTimer();
    EXPECT_EQ(mLoop.armedTimers(), 0u);
    EXPECT_EQ(scheduler.currentTimerValue(), -3600);

    // The same negative interval is no change: nothing is armed again.
    scheduler.restartTimer();
    EXPECT_EQ(mLoop.armedTimers(), 0u);

    // A pass ending re-arms from the settings, still without a busy timer.
    scheduler.runPassNow({});
    EXPECT_EQ(mLoop.armedTimers(), 0u);
}

TEST_F(Test, PassReportsAndRearmsAndARequestWhileAnotherRunsPostsNothing)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    writeFile(entry("keep.txt"), "x");
    auto& scheduler = compressor();

    scheduler.setCompressInProgress(true); // another pass is working
    EXPECT_FALSE(scheduler.runPassNow({{trash()}}));
    scheduler.requestPass({{trash()}});
    // The working pass's own READY answers the requests: no word of theirs
    // may say that no pass runs.
    EXPECT_TRUE(mPoster.posts().empty());
    EXPECT_EQ(names(), std::vector<std::string> {"keep.txt"}) << "a second pass must not work";
    EXPECT_TRUE(scheduler.compressInProgress()) << "the other pass still holds the guard";

    scheduler.setCompressInProgress(false);
    EXPECT_TRUE(scheduler.runPassNow({{trash()}}));
    EXPECT_EQ(mPoster.objects(notify::kDStatus), (std::vector<std::string> {"COMPACTING", "READY"}));
    EXPECT_EQ(names(), std::vector<std::string> {"keep.txt.zip"});
    EXPECT_EQ(mLoop.nextDue(), 3600);
    EXPECT_FALSE(scheduler.compressInProgress());
}

// Passes run on the helper's one pass thread. A second request during a
// pass is answered by that pass's READY alone; a thread the system refuses
// ends the request with READY and leaves the helper able to run the next.
TEST_F(Test, RequestsRunOnThePassThreadAndARefusedThreadIsNoEnd)
{
    const auto started = mProgram / "started";
    const auto gate = mProgram / "gate";
    writeScript(mProgram / "7za", gatedArchiver(started, gate));
    writeFile(entry("a"), "data");
    auto& scheduler = compressor();
    int starts = 0;
    scheduler.setThreadStarter([&starts](std::function<void()>) -> std::thread {
        ++starts;
        throw std::system_error(EAGAIN, std::generic_category());
    });
    StderrCapture log;
    scheduler.requestPass({{trash()}});
    scheduler.requestPass({{trash()}});
    EXPECT_EQ(starts, 2) << "each request tries again";
    EXPECT_EQ(mPoster.objects(notify::kDStatus), (std::vector<std::string> {"READY", "READY"}));
    EXPECT_FALSE(scheduler.compressInProgress());
    EXPECT_EQ(mLoop.exits(), 0);
    EXPECT_NE(log.text().find("Could not start the compaction pass thread: Resource temporarily unavailable"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(names(), std::vector<std::string> {"a"});

    mPoster.clear();
    scheduler.setThreadStarter({});
    scheduler.requestPass({{trash()}});
    waitUntilExists(started);
    scheduler.requestPass({{trash()}});
    EXPECT_TRUE(scheduler.compressInProgress());
    writeFile(gate, "");
    ASSERT_TRUE(mPoster.waitFor(notify::kDStatus, "READY"));
    EXPECT_EQ(names(), std::vector<std::string> {"a.zip"});
    // One pass: the second request started none of its own.
    EXPECT_EQ(mPoster.objects(notify::kDStatus), (std::vector<std::string> {"COMPACTING", "READY"}));
}

TEST_F(Test, StaleTimerFiringIsIgnored)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    auto& scheduler = compressor();
    scheduler.startTimer();
    scheduler.HandleTimer(12345); // not the armed one
    EXPECT_TRUE(scheduler.timerArmed());
    EXPECT_TRUE(mPoster.posts().empty());
}

TEST_F(Test, QuitEndsAtOnceWhenIdleAndOnlyThePassThatWorkedEndsIt)
{
    // A pass whose stand-in archiver waits at its gate is working when the quit comes.
    const auto started = mProgram / "started";
    const auto gate = mProgram / "gate";
    writeScript(mProgram / "7za", gatedArchiver(started, gate));
    Compressor idle(mLoop, mPoster, mProgram.str());
    idle.quitWhenDone();
    EXPECT_EQ(mLoop.exits(), 1);

    auto& scheduler = compressor();
    writeFile(entry("item"), "data");
    std::thread pass([&] { scheduler.runPassNow({{trash()}}); });
    waitUntilExists(started);
    scheduler.quitWhenDone();
    EXPECT_EQ(mLoop.exits(), 1) << "a working pass is waited for";

    // A request that finds the pass working, or one asked for after the
    // quit, neither works nor ends the process under the pass.
    EXPECT_FALSE(scheduler.runPassNow({{trash()}}));
    EXPECT_EQ(mLoop.exits(), 1);

    // The pass that did the work ends the process, after its READY.
    writeFile(gate, "");
    pass.join();
    EXPECT_EQ(mLoop.exits(), 2);
    EXPECT_EQ(mPoster.objects(notify::kDStatus).back(), "READY");
    EXPECT_EQ(names(), std::vector<std::string> {"item.zip"});

    // With the quit still pending, a pass asked for later does no work.
    writeFile(entry("late"), "data");
    EXPECT_FALSE(scheduler.runPassNow({{trash()}}));
    EXPECT_EQ(mLoop.exits(), 2);
    EXPECT_EQ(names(), (std::vector<std::string> {"item.zip", "late"}));
}

TEST_F(Test, CancelEndsThePassItWasMeantForAndNoOther)
{
    // The stand-in archiver waits at its gate, so a cancel finds it running.
    const auto started = mProgram / "started";
    const auto gate = mProgram / "gate";
    writeScript(mProgram / "7za", gatedArchiver(started, gate));
    writeFile(gate, "");
    auto packed = [&] {
        int archives = 0;
        for (const auto& name : names())
            archives += name.ends_with(".zip");
        return archives;
    };
    for (const char* name : {"a", "b", "c"})
        writeFile(entry(name), "data");
    auto& scheduler = compressor();

    // A cancel while nothing runs is not kept for a later pass.
    scheduler.userDidCancel();
    scheduler.runPassNow({{trash()}});
    EXPECT_EQ(packed(), 3);

    // A cancel during a pass ends it after the entry at hand ...
    for (const char* name : {"d", "e", "f"})
        writeFile(entry(name), "data");
    std::filesystem::remove(started);
    std::filesystem::remove(gate);
    std::thread pass([&] { scheduler.runPassNow({{trash()}}); });
    waitUntilExists(started);
    scheduler.userDidCancel();
    pass.join();
    EXPECT_EQ(packed(), 3) << "the running archiver was ended and no other entry packed";
    EXPECT_EQ(names().size(), 6u);

    // ... and the next pass packs everything again.
    writeFile(gate, "");
    scheduler.runPassNow({{trash()}});
    EXPECT_EQ(packed(), 6);
}

TEST_F(Test, CancelBetweenTheRequestAndTheStartOfAPassEndsIt)
{
    writeFile(entry("a"), "data");
    auto& scheduler = compressor();
    PassRequest request({trash()});
    request.cancelMark = 0; // asked for before any cancel
    scheduler.userDidCancel();
    scheduler.runPassNow(request);
    EXPECT_EQ(names(), std::vector<std::string> {"a"});
    EXPECT_EQ(mPoster.objects(notify::kDStatus), (std::vector<std::string> {"COMPACTING", "READY"}));
}

namespace {

// Counts the pass threads asked for and refuses each: the request is seen,
// and no pass runs over the machine's Trash folders.
struct RefusedThreads {
    explicit RefusedThreads(Compressor& scheduler)
    {
        scheduler.setThreadStarter([this](std::function<void()>) -> std::thread {
            ++starts;
            throw std::system_error(EAGAIN, std::generic_category());
        });
    }
    int starts = 0;
};

// A suspend announced (refusing) or not, counting the steps held.
struct FakeGuard : StepGuard {
    bool beginStep() override
    {
        if (refusing)
            return false;
        ++begun;
        return true;
    }
    void endStep() override { ++ended; }
    bool stepsRefused() const override { return refusing; }
    std::atomic<bool> refusing {false};
    std::atomic<int> begun {0}, ended {0};
};

struct RecordingNotices : DesktopNotices {
    void show(const PassNotice& notice) override { shown.push_back(notice); }
    std::vector<PassNotice> shown;
};

PassRequest timedPass(const std::string& trash)
{
    PassRequest request({trash});
    request.origin = PassRequest::Origin::Timer;
    return request;
}

} // namespace

// On battery the timer's pass waits unarmed, and the change to mains power
// runs it; the setting lets it run on battery, and a user's pass never waits.
TEST_F(Test, TimedPassWaitsOnBatteryAndRunsOnMainsPower)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    auto& scheduler = compressor();
    RefusedThreads threads(scheduler);
    scheduler.startTimer();
    scheduler.setOnBattery(true);
    StderrCapture log;
    mLoop.advance(3600);
    EXPECT_EQ(threads.starts, 0) << "no timed pass on battery";
    EXPECT_FALSE(scheduler.timerArmed()) << "the waiting pass is armed by nothing but mains power";
    EXPECT_NE(log.text().find("the timed compaction pass waits for mains power"), std::string::npos) << log.text();
    scheduler.compactNow();
    EXPECT_EQ(threads.starts, 1) << "the user's pass runs on battery";

    scheduler.setOnBattery(false);
    EXPECT_EQ(threads.starts, 2) << "mains power runs the pass that waited";
    scheduler.setOnBattery(true);
    scheduler.setOnBattery(false);
    EXPECT_EQ(threads.starts, 2) << "only a pass that waited runs";

    scheduler.setOnBattery(true);
    scheduler.startTimer();
    mLoop.advance(3600);
    EXPECT_EQ(threads.starts, 2);
    set(keys::kCompactOnBattery, PrefValue::fromBool(true));
    scheduler.restartTimer();
    EXPECT_EQ(threads.starts, 3) << "also compact on battery, ticked while the pass waited";
    scheduler.startTimer();
    mLoop.advance(3600);
    EXPECT_EQ(threads.starts, 4) << "also compact on battery";
}

// Unplugged during a pass: a timed one stops between items as a cancel
// does, and the next pass on mains power finishes the work; a pass the user
// asked for goes on.
TEST_F(Test, UnpluggedDuringAPassStopsATimedPassOnly)
{
    const auto started = mProgram / "started";
    const auto gate = mProgram / "gate";
    writeScript(mProgram / "7za", gatedArchiver(started, gate));
    for (const char* name : {"a", "b", "c"})
        writeFile(entry(name), "data");
    auto& scheduler = compressor();

    std::thread timed([&] { scheduler.runPassNow(timedPass(trash())); });
    waitUntilExists(started);
    scheduler.setOnBattery(true);
    timed.join();
    EXPECT_EQ(names(), (std::vector<std::string> {"a", "b", "c"})) << "the running archivers were ended";
    EXPECT_TRUE(readPassSummary()->cancelled);
    {
        RefusedThreads threads(scheduler);
        scheduler.setOnBattery(false);
        EXPECT_EQ(threads.starts, 1) << "mains power runs the stopped pass again";
    }
    scheduler.setThreadStarter({});

    std::filesystem::remove(started);
    scheduler.setOnBattery(false);
    std::thread asked([&] { scheduler.runPassNow({{trash()}}); });
    waitUntilExists(started);
    scheduler.setOnBattery(true);
    writeFile(gate, "");
    asked.join();
    EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b.zip", "c.zip"}));
}

// Each commit is held as a step; once a suspend is announced a pass starts
// no step and packs nothing, and leaves no work folder behind.
TEST_F(Test, CommitsAreHeldStepsAndNoneStartsOnceASuspendIsAnnounced)
{
    FakeGuard guard;
    auto& scheduler = compressor();
    scheduler.setStepGuard(guard);
    writeFile(entry("a"), "data");
    scheduler.runPassNow({{trash()}});
    EXPECT_EQ(names(), std::vector<std::string> {"a.zip"});
    EXPECT_GE(guard.begun.load(), 1);
    EXPECT_EQ(guard.begun.load(), guard.ended.load()) << "every step held is released";

    guard.refusing = true;
    writeFile(entry("b"), "data");
    scheduler.runPassNow({{trash()}});
    EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b"}));
    guard.refusing = false;
    scheduler.runPassNow({{trash()}});
    EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b.zip"}));
}

// An ordinary pass says nothing; one the archiver could not run in says so
// once, unless the notices are off.
TEST_F(Test, APassSpeaksOnlyWhenTheUserCanAct)
{
    RecordingNotices notices;
    writeFile(mProgram / "7za", "not a program"); // there, but it cannot run
    auto& scheduler = compressor();
    scheduler.setNotices(notices);
    scheduler.runPassNow({{trash()}});
    EXPECT_TRUE(notices.shown.empty()) << "nothing was there to pack";

    writeFile(entry("a"), "data");
    writeFile(entry("b"), "data");
    scheduler.runPassNow({{trash()}});
    ASSERT_EQ(notices.shown.size(), 1u) << "one notice for the pass";
    EXPECT_EQ(notices.shown[0].kind, PassNotice::Kind::ArchiverMissing);
    EXPECT_EQ(notices.shown[0].archiver, (mProgram / "7za").string());

    set(keys::kNotify, PrefValue::fromBool(false));
    scheduler.runPassNow({{trash()}});
    EXPECT_EQ(notices.shown.size(), 1u) << "mNotifyCheckbox off";
}
