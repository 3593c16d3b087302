#pragma once
// Stand-ins for the helper's platform in unit tests: a run loop with a clock
// that only moves when told, and a notification centre that records posts.

#include "ControlNotifications.h"
#include "RunLoop.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace brellow::test {

class FakeRunLoop : public RunLoop {
public:
    struct Timer {
        double due;
        std::function<void(TimerId)> fire;
    };

    TimerId scheduleTimer(double seconds, std::function<void(TimerId)> fire) override
    {
        std::lock_guard lock(mLock);
        const TimerId id = ++mNextId;
        mTimers[id] = Timer {mNow + seconds, std::move(fire)};
        return id;
    }
    void cancelTimer(TimerId timer) override
    {
        std::lock_guard lock(mLock);
        mTimers.erase(timer);
    }
    // The tests' own thread stands in for the main thread.
    void runOnMain(std::function<void()> call) override { call(); }
    void exitProcess() override
    {
        std::lock_guard lock(mLock);
        ++mExits;
    }

    // Moves the clock and fires the timers that fall due, in order.
    void advance(double seconds)
    {
        std::unique_lock lock(mLock);
        mNow += seconds;
        for (;;) {
            auto due = mTimers.end();
            for (auto it = mTimers.begin(); it != mTimers.end(); ++it) {
                if (it->second.due <= mNow && (due == mTimers.end() || it->second.due < due->second.due))
                    due = it;
            }
            if (due == mTimers.end())
                return;
            const TimerId id = due->first;
            auto fire = std::move(due->second.fire);
            mTimers.erase(due);
            lock.unlock();
            fire(id);
            lock.lock();
        }
    }

    std::size_t armedTimers()
    {
        std::lock_guard lock(mLock);
        return mTimers.size();
    }
    // Seconds until the earliest armed timer fires, or -1 when none is armed.
    double nextDue()
    {
        std::lock_guard lock(mLock);
        double next = -1;
        for (const auto& [id, timer] : mTimers) {
            if (next < 0 || timer.due - mNow < next)
                next = timer.due - mNow;
        }
        return next;
    }
    int exits()
    {
        std::lock_guard lock(mLock);
        return mExits;
    }

private:
    std::mutex mLock;
    double mNow = 0;
    TimerId mNextId = 0;
    std::map<TimerId, Timer> mTimers;
    int mExits = 0;
};

class RecordingPoster : public NotificationPoster {
public:
    void post(const std::string& name, const std::string& object) override
    {
        {
            std::lock_guard lock(mLock);
            mPosts.push_back({name, object});
        }
        mPosted.notify_all();
    }

    // Waits until name has been posted with object (from any thread); false
    // only when that never happens (a minute is the safety net of a hang).
    bool waitFor(const std::string& name, const std::string& object)
    {
        std::unique_lock lock(mLock);
        return mPosted.wait_for(lock, std::chrono::minutes(1), [&] {
            for (const auto& post : mPosts) {
                if (post.name == name && post.object == object)
                    return true;
            }
            return false;
        });
    }

    std::vector<Notification> posts()
    {
        std::lock_guard lock(mLock);
        return mPosts;
    }
    // The objects posted under one name, in order.
    std::vector<std::string> objects(const std::string& name)
    {
        std::lock_guard lock(mLock);
        std::vector<std::string> result;
        for (const auto& post : mPosts) {
            if (post.name == name)
                result.push_back(post.object);
        }
        return result;
    }
    void clear()
    {
        std::lock_guard lock(mLock);
        mPosts.clear();
    }

private:
    std::mutex mLock;
    std::condition_variable mPosted;
    std::vector<Notification> mPosts;
};

} // namespace brellow::test
