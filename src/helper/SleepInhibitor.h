#pragma once
// The login manager's delay lock for sleep and shutdown, held while a step
// runs that must not be cut in half (StepGuard.h): one lock for all steps at
// work, taken by the first and released by the last. When logind announces
// PrepareForSleep or PrepareForShutdown no new step starts until the machine
// has resumed (or the shutdown was called off). Without a system bus or
// logind every step starts and nothing is held.

#include "StepGuard.h"
#include "UniqueFd.h"

#include <QDBusConnection>
#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

namespace brellow {

class SleepInhibitor : public QObject, public StepGuard {
    Q_OBJECT
public:
    // announced is called on the main thread when a suspend or shutdown is
    // announced (the pass at work is to stop).
    SleepInhibitor(QDBusConnection systemBus, std::function<void()> announced);

    // Subscribes to the announcements (main thread).
    void start();

    bool beginStep() override;
    void endStep() override;
    bool stepsRefused() const override { return mSleeping.load() || mShuttingDown.load(); }

private slots:
    void prepareForSleep(bool start);
    void prepareForShutdown(bool start);

private:
    void announce(std::atomic<bool>& flag, bool start, const char* what);
    // The lock's descriptor, or an invalid one (no logind, logged once).
    UniqueFd inhibit();

    QDBusConnection mBus;
    std::function<void()> mAnnounced;
    std::atomic<bool> mSleeping {false};
    std::atomic<bool> mShuttingDown {false};
    std::mutex mLock;
    unsigned mSteps = 0; // steps at work; guarded by mLock
    UniqueFd mHeld;      // guarded by mLock
    bool mFailureLogged = false;
};

} // namespace brellow
