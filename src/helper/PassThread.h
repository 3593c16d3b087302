#pragma once
// The helper's one pass thread: started when the first pass is handed to it,
// kept for the helper's life, and joined when its owner goes. Jobs run on it
// one after another; the main thread only hands them over, so that it keeps
// answering commands. When the system refuses the thread (too many processes,
// no memory), the job is dropped and the next hand-over tries again.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brellow {

class PassThread {
public:
    using Job = std::function<void()>;
    // Starts a thread that runs body, throwing std::system_error when the
    // system refuses one, as std::thread does; tests make it fail.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    PassThread();
    PassThread(const PassThread&) = delete;
    PassThread& operator=(const PassThread&) = delete;
    // The job in hand finishes, jobs not begun are dropped, the thread is joined.
    ~PassThread();

    // Queues job, starting the thread first when it does not run yet. False,
    // with one log line, when the thread cannot be started: job is dropped.
    bool run(Job job);
    // Replaces the way the thread is started (before it has been).
    void setThreadStarter(ThreadStarter starter);

private:
    void loop();

    ThreadStarter mStartThread;
    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace brellow
