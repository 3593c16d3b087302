#pragma once
// One compaction pass at a time per user, across processes: an flock on
// pass.lock in the state folder (see StateFiles.h), held for the length of a
// pass. It lies beside the removal journal and the remainders it guards, in
// one place whatever XDG_RUNTIME_DIR says, so that helpers started with and
// without it exclude each other. The descriptor is inherited by the archiver
// and removal children started meanwhile, so the lock stays held while a
// killed helper's children still run, and a restarted helper or a second one
// waits for them.

#include "UniqueFd.h"

#include <functional>
#include <string>

namespace brellow {

class PassLock {
public:
    // The lock file's path for the current environment.
    static std::string lockPath();

    // Waits until the lock is taken, or until giveUp() says so (asked a few
    // times a second). onWait is called once when the lock is busy. True when
    // the lock is held; it is held until the object is destroyed.
    bool acquire(const std::function<bool()>& giveUp, const std::function<void()>& onWait);
    bool held() const { return mFd.valid(); }

private:
    UniqueFd mFd;
};

} // namespace brellow
