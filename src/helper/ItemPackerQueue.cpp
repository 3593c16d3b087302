/*
 * Runs numbered jobs through a callback, either on worker threads or, with no threads, on the
 * thread that calls next(). One mutex guards the job counter, the running count, the stop flag and
 * the queue of results, and it is released while a job runs. Workers queue their results and
 * signal; next() sleeps until a result arrives or no more can come.
 */
#include "ItemPackerQueue.h"

#include "Log.h"

#include <system_error>

namespace brellow {

ItemPackerQueue::ItemPackerQueue(std::size_t jobs, unsigned workers, Run run) : mJobs(jobs), mRun(std::move(run))
{
    if (workers <= 1 || jobs <= 1)
        return;
    // More threads than jobs would find nothing to do: 8 workers for 3 jobs start 3 threads.
    const std::size_t wanted = std::min<std::size_t>(workers, jobs);
    try {
        while (mWorkers.size() < wanted)
            mWorkers.emplace_back([this] { work(); });
    } catch (const std::system_error& error) {
        // Too many processes, or no memory: the archivers that can run do.
        logLine(std::string("Could not start another packing thread: ") + error.what() + "; " +
                std::to_string(mWorkers.size()) + " of " + std::to_string(wanted) + " run");
    }
}

ItemPackerQueue::~ItemPackerQueue()
{
    stop();
    for (auto& worker : mWorkers)
        worker.join();
}

void ItemPackerQueue::stop()
{
    std::lock_guard lock(mLock);
    mStopped = true;
    mChanged.notify_all();
}

void ItemPackerQueue::work()
{
    std::unique_lock lock(mLock);
    while (!mStopped && mNext < mJobs) {
        // Claimed and counted as running under one hold of the lock, so allDone() cannot turn true
        // between the two.
        const std::size_t job = mNext++;
        ++mRunning;
        lock.unlock();
        std::optional<ExitStatus> status = mRun(job);
        lock.lock();
        --mRunning;
        mFinished.push_back({job, std::move(status)});
        mChanged.notify_all();
    }
    mChanged.notify_all();
}

std::optional<ItemPackerQueue::Finished> ItemPackerQueue::next()
{
    std::unique_lock lock(mLock);
    if (mWorkers.empty()) {
        if (mStopped || mNext == mJobs)
            return std::nullopt;
        const std::size_t job = mNext++;
        lock.unlock();
        return Finished {job, mRun(job)};
    }
    mChanged.wait(lock, [this] { return !mFinished.empty() || allDone(); });
    // Results are looked at before the end, so those finished before a stop are still handed out.
    if (mFinished.empty())
        return std::nullopt;
    Finished finished = std::move(mFinished.front());
    mFinished.pop_front();
    return finished;
}

} // namespace brellow
