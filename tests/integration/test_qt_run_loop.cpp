// The helper's timers on the Qt event loop: they fire on the main thread,
// also when armed from a worker, and a disarmed timer never fires.

#include "PrivateBus.h"
#include "QtRunLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace brellow;
using namespace brellow::test;

namespace {

class QtRunLoopTest : public ::testing::Test {
protected:
    // The order of these three members matters: the centre is built on the bus's connection and
    // the loop on the centre, and they are destroyed in reverse.
    PrivateBus mBus;
    NotificationCenter mCenter {mBus.connection()};
    QtRunLoop mLoop {mCenter};
    std::vector<RunLoop::TimerId> mFired;
    bool mOnMainThread = true;

    std::function<void(RunLoop::TimerId)> record()
    {
        return [this](RunLoop::TimerId id) {
            // Once false it stays false, so a single call on another thread is remembered to the
            // end of the test.
            mOnMainThread = mOnMainThread && QThread::currentThread() == qApp->thread();
            mFired.push_back(id);
        };
    }
};

} // namespace

TEST_F(QtRunLoopTest, TimersFireOnceInOrderOnTheMainThread)
{
    // The later timer is armed first, so the expected order can come only from the due times.
    const auto late = mLoop.scheduleTimer(0.2, record());
    const auto early = mLoop.scheduleTimer(0.05, record());
    ASSERT_TRUE(spinUntil([&] { return mFired.size() == 2; }));
    EXPECT_EQ(mFired, (std::vector<RunLoop::TimerId> {early, late}));
    // The condition is never true, so this spins for the full 300 ms, time enough for a repeating
    // 0.05 s timer to show itself.
    spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(mFired.size(), 2u) << "one-shot timers fire once";
    EXPECT_TRUE(mOnMainThread);
}

TEST_F(QtRunLoopTest, DisarmedTimersNeverFire)
{
    const auto cancelled = mLoop.scheduleTimer(0.05, record());
    mLoop.cancelTimer(cancelled);
    RunLoop::TimerId fromWorker = 0;
    // Armed and disarmed at once from a worker: the disarm is not overtaken.
    std::thread([&] {
        mLoop.cancelTimer(mLoop.scheduleTimer(0.01, record()));
        // Written before join() returns, so the main thread can read the id without a lock.
        fromWorker = mLoop.scheduleTimer(0.1, record());
    }).join();
    ASSERT_TRUE(spinUntil([&] { return !mFired.empty(); }));
    // Both disarmed timers were due before the live one at 0.1 s; the extra time also catches one
    // that fires late.
    spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(mFired, std::vector<RunLoop::TimerId> {fromWorker});
    EXPECT_TRUE(mOnMainThread);
}

// The first interval is about 7.7e15 ms, while an int holds at most 2147483647; infinity fits no
// integer type. An interval that wrapped to zero or below could fire at once and would then stand
// in mFired beside the short timer.
TEST_F(QtRunLoopTest, IntervalsBeyondTheLongestTimerNeverFireAtOnce)
{
    // 2147483647 hours and more: each is armed as the longest timer.
    for (const double seconds : {2147483647.0 * 3600, 1e300, std::numeric_limits<double>::infinity()})
        mLoop.scheduleTimer(seconds, record());
    const auto soon = mLoop.scheduleTimer(0.1, record());
    ASSERT_TRUE(spinUntil([&] { return !mFired.empty(); }));
    spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(mFired, std::vector<RunLoop::TimerId> {soon});
}

TEST_F(QtRunLoopTest, QueuedCallsRunOnTheMainThread)
{
    bool ran = false;
    // ran becomes true only if the call runs on the main thread, which is blocked in join() until
    // the worker has ended. The call must therefore be queued and run by the spinning below.
    std::thread([&] { mLoop.runOnMain([&] { ran = QThread::currentThread() == qApp->thread(); }); }).join();
    EXPECT_TRUE(spinUntil([&] { return ran; }));
}

int main(int argc, char** argv)
{
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
