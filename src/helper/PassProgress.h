#pragma once
// The progress broadcast of a pass: which phase it is in (packing, expiry,
// the size limit), how far, and on which item; while several archivers run,
// which items are being packed. Items count as done when they finish. At most ten reports a second
// reach the bus: a report that comes sooner after the last one sent waits for
// its turn, replaced by any later one, so that what is shown is never more
// than a tenth of a second behind. What still waits when the pass ends is
// dropped.

#include "ProgressReport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

struct Settings;

class NotificationPoster;
class RunLoop;

class PassProgress {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval {100};

    PassProgress(RunLoop& runLoop, NotificationPoster& poster);

    // The tests' clock.
    void setClock(std::function<Clock::time_point()> now) { mNow = std::move(now); }

    // Starts a pass: every phase's counts back to nothing.
    void begin();
    // How many items a phase has in this pass.
    void setTotal(const char* phase, std::uint64_t total);
    // An item of the phase that is done as it starts (an expired archive's
    // removal, an item left in the Trash): counted done and reported, or,
    // while items are being packed, the count reported with them.
    void step(const char* phase, const std::string& itemPath);
    // An item's archiver starts: reported among those being packed, by the
    // name given (the item's own name), else by its entry's name.
    void start(const char* phase, const std::string& itemPath, const std::string& shownName = {});
    // Its archiver has ended: counted done, and what is still being packed
    // reported (nothing when nothing is).
    void finish(const char* phase, const std::string& itemPath);
    // The pass has ended: a report still waiting is dropped.
    void end();

private:
    struct Running {
        std::string path;
        std::string name; // escaped
    };
    struct Phase {
        ProgressReport report;
        std::vector<Running> running; // in the order they started
    };
    Phase& phaseNamed(const char* phase);
    // The phase's count with what is being packed, longest first.
    static ProgressReport runningReport(const Phase& phase);
    // Sends the text now, or when its turn comes (mLock held).
    void post(const std::string& text);
    void send(const std::string& text, Clock::time_point now);
    void sendWaiting(std::uint64_t pass);

    RunLoop& mRunLoop;
    NotificationPoster& mNC;
    std::function<Clock::time_point()> mNow = [] { return Clock::now(); };

    std::mutex mLock;
    std::map<std::string, Phase> mPhases;
    std::optional<Clock::time_point> mLastSent;
    std::optional<std::string> mWaiting;
    bool mTimerArmed = false;
    std::uint64_t mPass = 0; // a timer armed in an earlier pass sends nothing
};

// What a pass has to do, counted before it starts: the items to pack and the
// archives old enough to go.
struct PassWork {
    std::uint64_t items = 0;
    std::uint64_t oldArchives = 0;
};
PassWork countPassWork(const std::vector<std::string>& trashPaths, const Settings& settings,
                       std::chrono::system_clock::time_point now);

} // namespace brellow
