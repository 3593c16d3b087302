#include "Log.h"

#include "MyExtensions.h"

#include <pthread.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace brellow {

namespace {
std::atomic<bool> sToStandardError = true;
std::atomic<bool> sToSystemLog = true;

// Lines on standard error start with the time and the process id; that text
// is made again only when the second changes, or in a forked child, whose id
// differs. Guarded by sLineLock, which also keeps each line one write.
std::mutex sLineLock;
std::time_t sPrefixSecond = -1;
std::string sPrefix;
[[maybe_unused]] const int sForkReset = ::pthread_atfork(nullptr, nullptr, [] { sPrefixSecond = -1; });

const std::string& linePrefix(std::time_t second)
{
    if (second == sPrefixSecond)
        return sPrefix;
    std::tm local {};
    ::localtime_r(&second, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    sPrefix = std::string(stamp) + " [" + std::to_string(::getpid()) + "] ";
    sPrefixSecond = second;
    return sPrefix;
}
} // namespace

void openLog(const char* ident, bool alsoToStandardError)
{
    sToStandardError = alsoToStandardError;
    // Without a system log socket, syslog() would try to connect again for
    // every line: a socket, a failed connect and a close each time.
    sToSystemLog = ::access("/dev/log", F_OK) == 0;
    if (sToSystemLog)
        ::openlog(ident, LOG_NDELAY, LOG_USER);
}

void keepOffSystemLog()
{
    sToSystemLog = false;
}

void logLine(const std::string& rawText)
{
    // Whatever a caller passes, a log line stays one line without terminal
    // control sequences.
    const std::string text = escapedControls(rawText);
    if (sToSystemLog)
        ::syslog(LOG_USER | LOG_NOTICE, "%s", text.c_str());
    if (!sToStandardError)
        return;

    // The whole line in one write, so lines from several threads never mix.
    const std::time_t second = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::lock_guard guard(sLineLock);
    const std::string& prefix = linePrefix(second);
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace brellow
