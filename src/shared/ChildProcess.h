#pragma once
// A child process started without a shell: the program's absolute path and the
// argument vector exactly as given, the caller's environment. The object owns
// the child until it is reaped, so no child is ever left a zombie and no signal
// can reach a process id that the kernel has handed to someone else.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brellow {

class ChildProcess {
public:
    enum class Output { Inherit, Discard };

    // Starts the program. On failure gives nothing and sets error to the errno
    // of the failed start (ENOENT for a missing program, EACCES, ...). At
    // background priority (see setBackgroundPriority) the child starts at nice
    // 19 and in the idle I/O class.
    static std::optional<ChildProcess> spawn(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             Output output, int& error);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess();

    // Blocks until the child has ended, leaving it unreaped so that its process
    // id stays reserved while the caller clears its own references to it.
    void waitUntilExitKeepingId();
    // Reaps the child (waiting if needed): its exit status, or -1 when it was
    // ended by a signal.
    int reap();
    // Sends SIGTERM unless the child has been reaped.
    void terminate();

    pid_t pid() const { return mPid; }

    // Process-wide, off at start: when on, every child starts at background
    // priority, so that archiving and secure removal never slow the user's
    // programs. The calling threads keep their own priority.
    static void setBackgroundPriority(bool on);
    static bool backgroundPriority();

private:
    explicit ChildProcess(pid_t pid) : mPid(pid) {}
    pid_t mPid = -1;
    bool mReaped = false;
};

// Runs a program to completion: its exit status, -1 when it was ended by a
// signal, or nullopt (after a log line naming the tool) when it could not start.
std::optional<int> runToCompletion(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   ChildProcess::Output output = ChildProcess::Output::Inherit);

} // namespace brellow
