#pragma once
// Looks at the free space of every volume that holds a Trash folder of the
// user's, at start and then once a minute, on a thread of its own (a hung
// mount must not stop the helper's main thread), and hands each volume that
// LowSpaceRule says to pack to a callback, with its Trash folders.

#include "LowSpaceRule.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brellow {

struct LowVolume {
    std::string name;                    // as volumeName() gives it
    std::vector<std::string> trashPaths; // its Trash folders
    VolumeSpace space;
};

// The free space of the volume that holds path, or nothing when it cannot be asked.
std::optional<VolumeSpace> volumeSpace(const std::string& path);

class FreeSpaceWatch {
public:
    // Called on the watch's thread; false when no pass could be started for
    // the volume (one works already), so that the next look asks again.
    using Handler = std::function<bool(const LowVolume& volume)>;
    static constexpr std::chrono::minutes kInterval {1};

    explicit FreeSpaceWatch(Handler handler);
    FreeSpaceWatch(const FreeSpaceWatch&) = delete;
    FreeSpaceWatch& operator=(const FreeSpaceWatch&) = delete;
    ~FreeSpaceWatch(); // stops the watch and joins its thread

    void start();
    // One look at every volume now (the watch's thread calls it each minute).
    void look();

private:
    void run(std::stop_token stop);

    Handler mHandler;
    LowSpaceRule mRule; // the watch's thread only
    std::mutex mLock;
    std::condition_variable_any mWake;
    std::jthread mThread; // last: stopped and joined first
};

} // namespace brellow
