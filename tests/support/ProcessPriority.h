#pragma once
// What the kernel reports about a process's priority: its nice value (field
// 19 of /proc/PID/stat) and its I/O scheduling class (ioprio_get). Header
// only, so that unit tests can use it without the support library.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace brellow::test {

inline constexpr int kIoClassIdle = 3;

// The nice value of a process or of a thread (pass "/proc/PID/task/TID").
inline int niceOf(const std::string& procFolder)
{
    std::ifstream in(procFolder + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold blanks; field 3 follows it.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int number = 3; number <= 19 && fields >> field; ++number) {}
    return std::stoi(field);
}

inline int niceOf(pid_t pid)
{
    return niceOf("/proc/" + std::to_string(pid));
}

// The I/O scheduling class of a process (a thread id names one thread), or -1.
inline int ioClassOf(pid_t pid)
{
    constexpr int kWhoProcess = 1;
    constexpr int kClassShift = 13;
    const long value = ::syscall(SYS_ioprio_get, kWhoProcess, pid);
    return value < 0 ? -1 : static_cast<int>(value >> kClassShift);
}

} // namespace brellow::test
