// The timer, the pass guard, cancel and quit, on a fake clock.

#include "CompressorFixture.h"
#include "ControlNotifications.h"

using namespace brellow;
using namespace brellow::test;

namespace {

using Test = CompressorTest;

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
    scheduler.HandleCompressThread({});
    EXPECT_EQ(mLoop.armedTimers(), 0u);
}

TEST_F(Test, PassReportsAndRearmsAndSkipsWorkWhileAnotherRuns)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    writeFile(entry("keep.txt"), "x");
    auto& scheduler = compressor();

    Compressor::setCompressInProgress(true);  // another pass is working
    scheduler.HandleCompressThread({{trash()}});
    EXPECT_EQ(mPoster.objects(notify::kDStatus), (std::vector<std::string> {"COMPACTING", "READY"}));
    EXPECT_EQ(names(), std::vector<std::string> {"keep.txt"}) << "a second pass must not work";
    EXPECT_EQ(mLoop.nextDue(), 3600);
    EXPECT_TRUE(Compressor::compressInProgress()) << "the other pass still holds the guard";
}

TEST_F(Test, StaleTimerFiringIsIgnored)
{
    set(keys::kAutoRun, PrefValue::fromBool(true));
    auto& scheduler = compressor();
    scheduler.startTimer();
    scheduler.HandleTimer(12345);  // not the armed one
    EXPECT_TRUE(scheduler.timerArmed());
    EXPECT_TRUE(mPoster.posts().empty());
}

TEST_F(Test, QuitEndsAtOnceWhenIdleAndAfterTheRunningPass)
{
    auto& scheduler = compressor();
    scheduler.quitWhenDone();
    EXPECT_EQ(mLoop.exits(), 1);

    Compressor::setShouldQuitWhenDone(false);
    Compressor::setCompressInProgress(true);
    scheduler.quitWhenDone();
    EXPECT_EQ(mLoop.exits(), 1) << "a working pass is waited for";
    EXPECT_TRUE(Compressor::shouldQuitWhenDone());

    // The end of any worker then ends the process, after its READY.
    scheduler.HandleCompressThread({});
    EXPECT_EQ(mLoop.exits(), 2);
    EXPECT_EQ(mPoster.objects(notify::kDStatus).back(), "READY");
}

TEST_F(Test, CancelStopsThePassAfterTheCurrentEntry)
{
    for (const char* name : {"a", "b", "c"})
        writeFile(entry(name), "data");
    auto& scheduler = compressor();
    scheduler.userDidCancel();  // no pass runs: only the flag is set
    EXPECT_TRUE(mPoster.posts().empty());

    scheduler.HandleCompressThread({{trash(), trash()}});
    // The flag stays until the next compact-now: one entry, then the pass ends.
    int archives = 0;
    for (const auto& name : names())
        archives += name.ends_with(".zip");
    EXPECT_EQ(archives, 1);
    EXPECT_EQ(names().size(), 3u);
}
