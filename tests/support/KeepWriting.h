#pragma once
// Keeps a file "being written" for as long as the object lives: its
// modification time is set to now five times a second, as a program that
// writes into it would, so that a pass at any moment finds it fresh however
// loaded the machine is.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

class KeepWriting {
public:
    explicit KeepWriting(std::filesystem::path path) : mPath(std::move(path)), mWriter([this] { run(); }) {}
    ~KeepWriting()
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStop = true;
        }
        mWake.notify_all();
        mWriter.join();
    }
    KeepWriting(const KeepWriting&) = delete;
    KeepWriting& operator=(const KeepWriting&) = delete;

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mLock);
        while (!mStop) {
            std::error_code ignored;
            std::filesystem::last_write_time(mPath, std::filesystem::file_time_type::clock::now(), ignored);
            mWake.wait_for(lock, std::chrono::milliseconds(200));
        }
    }

    std::filesystem::path mPath;
    std::mutex mLock;
    std::condition_variable mWake;
    bool mStop = false;
    std::thread mWriter; // last: starts once the rest is set up
};
