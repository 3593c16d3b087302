#include "QtRunLoop.h"

#include "NotificationCenter.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace brellow {

QtRunLoop::QtRunLoop(NotificationCenter& center) : mCenter(center) {}

QtRunLoop::~QtRunLoop() = default;

RunLoop::TimerId QtRunLoop::scheduleTimer(double seconds, std::function<void(TimerId)> fire)
{
    const TimerId id = ++mNextId;
    runOnMain([this, id, seconds, fire = std::move(fire)]() mutable { arm(id, seconds, std::move(fire)); });
    return id;
}

void QtRunLoop::cancelTimer(TimerId timer)
{
    runOnMain([this, timer] { mTimers.erase(timer); });
}

void QtRunLoop::runOnMain(std::function<void()> call)
{
    QMetaObject::invokeMethod(&mContext, std::move(call), Qt::QueuedConnection);
}

void QtRunLoop::exitProcess()
{
    // The first thread to get here ends the process; any other waits for it.
    static std::mutex exiting;
    exiting.lock();
    if (mBeforeExit)
        mBeforeExit();
    // What this process posted must reach the bus before it goes.
    mCenter.flush();
    std::fflush(nullptr);
    ::_exit(0);
}

void QtRunLoop::arm(TimerId id, double seconds, std::function<void(TimerId)> fire)
{
    // An interval beyond the longest timer (or not a number) would overflow
    // the deadline into the past and fire at once, again and again.
    const double bounded = seconds > 0.0 ? std::min(seconds, kLongestTimerSeconds) : 0.0;
    const auto delay = std::chrono::duration<double>(bounded);
    Timer entry {std::make_unique<QTimer>(),
                 std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay),
                 std::move(fire)};
    entry.timer->setSingleShot(true);
    QObject::connect(entry.timer.get(), &QTimer::timeout, &mContext, [this, id] { wake(id); });
    auto& stored = mTimers[id] = std::move(entry);
    armFor(stored);
}

void QtRunLoop::armFor(Timer& entry)
{
    // A QTimer counts at most INT_MAX milliseconds (about 24 days); longer
    // intervals are covered in steps towards the deadline.
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(entry.deadline - std::chrono::steady_clock::now());
    const auto step = std::clamp<long long>(remaining.count(), 0, INT_MAX);
    entry.timer->start(static_cast<int>(step));
}

void QtRunLoop::wake(TimerId id)
{
    auto found = mTimers.find(id);
    if (found == mTimers.end())
        return;
    if (std::chrono::steady_clock::now() < found->second.deadline) {
        armFor(found->second);
        return;
    }
    auto fire = std::move(found->second.fire);
    // Erasing deletes the QTimer that is emitting; let it finish first.
    found->second.timer.release()->deleteLater();
    mTimers.erase(found);
    fire(id);
}

} // namespace brellow
