#pragma once
// Owns one file descriptor and closes it when it goes out of scope; closing
// also drops any flock held through it.

#include <unistd.h>

#include <utility>

namespace brellow {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : mFd(fd) {}
    ~UniqueFd() { reset(); }

    UniqueFd(UniqueFd&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            reset();
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return mFd; }
    bool valid() const { return mFd >= 0; }
    explicit operator bool() const { return valid(); }

    void reset(int fd = -1)
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }
    // Closes now and reports the result, which matters after writing.
    bool close()
    {
        const int fd = std::exchange(mFd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int mFd = -1;
};

} // namespace brellow
