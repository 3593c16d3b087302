#pragma once
// The helper's run loop on the Qt event loop of the main thread. Every timer
// operation is queued to the main thread, so timers live and fire there only,
// and arming and disarming keep the order in which they were asked for.

#include "RunLoop.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>

class QTimer;

namespace brellow {

class NotificationCenter;

class QtRunLoop : public RunLoop {
public:
    explicit QtRunLoop(NotificationCenter& center);
    ~QtRunLoop() override;

    TimerId scheduleTimer(double seconds, std::function<void(TimerId)> fire) override;
    void cancelTimer(TimerId timer) override;
    void runOnMain(std::function<void()> call) override;
    [[noreturn]] void exitProcess() override;
    // Run once by exitProcess, on the thread that ends the process, before
    // anything else: what must finish first (the restore watch's unpack).
    void beforeExit(std::function<void()> step) { mBeforeExit = std::move(step); }

private:
    struct Timer {
        std::unique_ptr<QTimer> timer;
        std::chrono::steady_clock::time_point deadline;
        std::function<void(TimerId)> fire;
    };
    void arm(TimerId id, double seconds, std::function<void(TimerId)> fire);
    void wake(TimerId id);
    void armFor(Timer& entry);

    NotificationCenter& mCenter;
    QObject mContext; // lives on the main thread; queued calls run there
    std::atomic<TimerId> mNextId {0};
    std::map<TimerId, Timer> mTimers; // main thread only
    std::function<void()> mBeforeExit;
};

} // namespace brellow
