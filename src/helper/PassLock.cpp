#include "PassLock.h"

#include "Log.h"
#include "MyExtensions.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace brellow {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(200);

std::string lockFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::string(runtime) + "/brellow";
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/brellow";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.cache/brellow";
}

} // namespace

std::string PassLock::lockPath()
{
    return lockFolder() + "/pass.lock";
}

bool PassLock::acquire(const std::function<bool()>& giveUp, const std::function<void()>& onWait)
{
    const std::string path = lockPath();
    createDirectoriesAtPath(lockFolder());
    // Not close-on-exec: the children of the pass inherit the lock.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
    if (!fd) {
        // Without a lock file the pass still runs, as before there was one.
        logLine("Cannot lock " + escapedString(path) + ": " + std::strerror(errno));
        return !giveUp();
    }
    bool waited = false;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            logLine("Cannot lock " + escapedString(path) + ": " + std::strerror(errno));
            return !giveUp();
        }
        if (!waited) {
            waited = true;
            onWait();
        }
        if (giveUp())
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    mFd = std::move(fd);
    return true;
}

} // namespace brellow
