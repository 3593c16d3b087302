#include "Log.h"

#include "MyExtensions.h"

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
}

void openLog(const char* ident, bool alsoToStandardError)
{
    sToStandardError = alsoToStandardError;
    // Without a system log socket, syslog() would try to connect again for
    // every line: a socket, a failed connect and a close each time.
    sToSystemLog = ::access("/dev/log", F_OK) == 0;
    if (sToSystemLog)
        ::openlog(ident, LOG_NDELAY, LOG_USER);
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

    // Standard error gets the time and process id first, and the whole line in
    // one write so lines from several threads never mix.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string(stamp) + " [" + std::to_string(::getpid()) + "] " + text + "\n";
    static std::mutex lock;
    std::lock_guard guard(lock);
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace brellow
