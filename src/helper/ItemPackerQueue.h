#pragma once
// The archivers of a Trash folder's items, up to N at once: the jobs are
// handed out in their order to N worker threads, each of which runs one job
// at a time, and the caller takes the finished jobs in the order they
// finish. With one worker (or when no thread can be started) the jobs run
// one by one on the caller's thread, as they are taken.

#include "ChildProcess.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace brellow {

class ItemPackerQueue {
public:
    using Run = std::function<std::optional<ExitStatus>(std::size_t job)>;
    struct Finished {
        std::size_t job = 0;
        std::optional<ExitStatus> status;
    };

    ItemPackerQueue(std::size_t jobs, unsigned workers, Run run);
    ItemPackerQueue(const ItemPackerQueue&) = delete;
    ItemPackerQueue& operator=(const ItemPackerQueue&) = delete;
    // Stops handing out jobs and waits for the running ones.
    ~ItemPackerQueue();

    // The next job to finish; nothing once every job handed out has finished
    // and no more will be.
    std::optional<Finished> next();
    // No job is handed out any more (a cancel); the running ones go on.
    void stop();
    // How many worker threads run the jobs (0: the caller's thread does).
    std::size_t workers() const { return mWorkers.size(); }

private:
    void work();
    bool allDone() const { return mRunning == 0 && (mStopped || mNext == mJobs); }

    const std::size_t mJobs;
    Run mRun;
    std::mutex mLock;
    std::condition_variable mChanged;
    std::size_t mNext = 0;
    std::size_t mRunning = 0;
    bool mStopped = false;
    std::deque<Finished> mFinished;
    std::vector<std::thread> mWorkers;
};

} // namespace brellow
