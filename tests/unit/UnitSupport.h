#pragma once
// Small helpers for the unit tests: temporary folders, a private home for the
// whole test program, and capture of what the code logs to standard error.

#include "ClockTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace brellow::test {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brellow-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        mPath = pattern;
    }
    ~TempDir()
    {
        namespace fs = std::filesystem;
        // Folders a test made read-only or unreadable get u+rwx back, top down
        // and without following links, so that remove_all can empty them.
        std::error_code ignored;
        const auto restore = [&](const fs::path& folder) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        };
        restore(mPath);
        const auto options = fs::directory_options::skip_permission_denied;
        for (fs::recursive_directory_iterator it(mPath, options, ignored), end; it != end; it.increment(ignored)) {
            if (fs::is_directory(it->symlink_status(ignored)))
                restore(it->path());
        }
        fs::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::string str() const { return mPath.string(); }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

// HOME and the XDG folders point into one temporary folder for the whole test
// program, before any code reads them; the home Trash exists in it.
inline const TempDir& privateHome()
{
    static const TempDir home;
    static const bool ready = [] {
        const auto data = home / "data";
        std::filesystem::create_directories(data / "Trash" / "files");
        std::filesystem::create_directories(data / "Trash" / "info");
        ::setenv("HOME", home.str().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        // The pass lock lives here, away from every other test's.
        std::filesystem::create_directories(home / "runtime");
        ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
        return true;
    }();
    (void)ready;
    return home;
}

inline std::string homeTrash()
{
    return (privateHome() / "data/Trash/files").string();
}

inline void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A calendar date and time of day, in no time zone yet.
inline std::tm calendarTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return parts;
}

// A local wall-clock time (as the time zone in TZ has it) on the clock.
inline Clock::time_point localTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm local = calendarTime(year, month, day, hour, minute, second);
    return clockTime(::mktime(&local));
}

// A clock time as local time, to the second: "2026-03-01T00:00:00".
inline std::string localText(Clock::time_point when)
{
    return localTimestamp(secondsOf(when));
}

// Sets (or, given nothing, unsets) an environment variable and restores it
// when it goes out of scope, also when a test fails early. The time zone is
// re-read both times, so TZ takes effect at once.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        set(value);
    }
    ~ScopedEnv() { set(mOld); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(mName, value->c_str(), 1);
        else
            ::unsetenv(mName);
        ::tzset();
    }
    const char* mName;
    std::optional<std::string> mOld;
};

// Sends standard error to a file while it lives; text() gives what was written.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        mSaved = ::dup(STDERR_FILENO);
        const int file = ::open((mDir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StderrCapture() { restore(); }
    std::string text()
    {
        restore();
        return readFile(mDir / "stderr");
    }

private:
    void restore()
    {
        if (mSaved < 0)
            return;
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
        mSaved = -1;
    }
    TempDir mDir;
    int mSaved = -1;
};

} // namespace brellow::test
