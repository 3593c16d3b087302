/*
 * Runs queued jobs one at a time on a single thread, started by the first successful run. Callers
 * push under mLock and signal mWake; loop takes jobs from the front, so they run in the order
 * given.
 */
#include "PassThread.h"

#include "Log.h"

#include <exception>

namespace brellow {

namespace {

std::thread startThread(std::function<void()> body)
{
    return std::thread(std::move(body));
}

} // namespace

PassThread::PassThread() : mStartThread(startThread) {}

PassThread::~PassThread()
{
    {
        std::lock_guard lock(mLock);
        // Set under the lock, so loop cannot miss it between testing its condition and going to
        // sleep.
        mStopping = true;
        mJobs.clear();
    }
    mWake.notify_one();
    if (mThread.joinable())
        mThread.join();
}

void PassThread::setThreadStarter(ThreadStarter starter)
{
    std::lock_guard lock(mLock);
    mStartThread = starter ? std::move(starter) : ThreadStarter(startThread);
}

bool PassThread::run(Job job)
{
    std::lock_guard lock(mLock);
    // A failed start leaves mThread not joinable, so the next call lands here again.
    if (!mThread.joinable()) {
        try {
            mThread = mStartThread([this] { loop(); });
        } catch (const std::exception& error) {
            // EAGAIN (too many processes) or no memory: the helper goes on
            // without the pass, and the next request or the timer tries again.
            logLine(std::string("Could not start the compaction pass thread: ") + error.what());
            return false;
        }
    }
    mJobs.push_back(std::move(job));
    mWake.notify_one();
    return true;
}

void PassThread::loop()
{
    std::unique_lock lock(mLock);
    while (true) {
        mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        if (mStopping)
            return;
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        // Released while the job works, so run can queue more without waiting for it.
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace brellow
