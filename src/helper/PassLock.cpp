#include "PassLock.h"

#include "Log.h"
#include "MyExtensions.h"
#include "StateFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace brellow {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(200);

} // namespace

std::string PassLock::lockPath()
{
    const std::string folder = statefiles::folder();
    return folder.empty() ? folder : folder + "/pass.lock";
}

bool PassLock::acquire(const std::function<bool()>& giveUp, const std::function<void()>& onWait)
{
    const std::string path = lockPath();
    if (path.empty()) {
        // The lock only keeps passes apart: a pass that cannot have it still
        // runs, alone as a rule.
        logLine("Cannot lock the pass: no home folder is known");
        return !giveUp();
    }
    // A folder that cannot be made shows in the open that follows.
    (void)createDirectoriesAtPath(statefiles::folder());
    // Not close-on-exec: the children of the pass inherit the lock. Never
    // through a link, never blocking in open on a FIFO.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600));
    struct stat info {};
    const char* problem = !fd                                                       ? std::strerror(errno)
                          : ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ? "it is not a plain file"
                                                                                    : nullptr;
    if (problem) {
        logLine("Cannot lock " + escapedString(path) + ": " + problem);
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
