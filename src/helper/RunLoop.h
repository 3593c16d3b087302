#pragma once
// What the scheduler needs of the main thread's event loop: one-shot timers
// that always fire on the main thread, queued calls to it, and the way the
// process ends. The helper uses the Qt event loop; the tests a fake clock.

#include <cstdint>
#include <functional>

namespace brellow {

class RunLoop {
public:
    using TimerId = std::uint64_t;

    // A longer interval is armed as this one (about a century).
    static constexpr double kLongestTimerSeconds = 100.0 * 365.25 * 24 * 3600;

    virtual ~RunLoop() = default;
    // Arms a one-shot timer from any thread; it fires on the main thread with
    // its id unless cancelled first. Ids are never reused.
    virtual TimerId scheduleTimer(double seconds, std::function<void(TimerId)> fire) = 0;
    // Disarms a timer from any thread; a spent or unknown id is ignored.
    virtual void cancelTimer(TimerId timer) = 0;
    // Runs a call on the main thread's next turn.
    virtual void runOnMain(std::function<void()> call) = 0;
    // Ends the process at once with status 0, after what was posted has
    // reached the bus.
    virtual void exitProcess() = 0;
};

} // namespace brellow
