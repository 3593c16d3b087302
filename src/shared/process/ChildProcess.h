#pragma once
// A child process started without a shell: the program's absolute path and the
// argument vector exactly as given, the caller's environment. A child ends
// with the program that started it: it gets SIGKILL when its parent goes.
// The kernel ties that signal to the thread that started the child, so the
// thread that spawns a ChildProcess is the one that waits for it and reaps
// it; every caller does (the archiver, rm and srm run to completion on the
// thread that started them, and a pass joins its packing threads only after
// their archivers ended). A running child handed to another thread would be
// killed when its starter ends. The object owns the child until it is
// reaped, so no child is ever left a zombie and no signal can reach a process
// id that the kernel has handed to someone else.

#include "ChildStreams.h"
#include "Error.h"
#include "UniqueFd.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace brellow {

// How a child ended: its exit code, or the signal that ended it.
struct ExitStatus {
    ExitStatus() = default;
    ExitStatus(int exitCode) : code(exitCode) {} // NOLINT: an exit code is an exit status

    int code = -1;  // the exit code; -1 when a signal ended the child
    int signal = 0; // the signal that ended it, or 0
    bool succeeded() const { return signal == 0 && code == 0; }
    // "exit status 2" or "signal 9", for log lines.
    std::string describe() const;
    // The same as a part of an Error's text, also in the user's language.
    ErrorArgument argument() const;
};

class ChildProcess {
public:
    enum class Output { Inherit, Discard };

    // Starts the program, or says why it could not (its Error's code is the
    // errno of the failed start: ENOENT for a missing program, EACCES, ...).
    // Standard input is /dev/null.
    static Result<ChildProcess> spawn(const std::string& program, const std::vector<std::string>& arguments,
                                      Output output);
    // The same with the streams spelled out (output captured, a descriptor passed on).
    static Result<ChildProcess> spawn(const std::string& program, const std::vector<std::string>& arguments,
                                      const ChildStreams& streams);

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
    // How the reaped child ended (after reap()).
    const ExitStatus& exitStatus() const { return mStatus; }
    // Sends SIGTERM unless the child has been reaped (from any thread, also
    // while the owner waits for the child); a child still running
    // kTerminateGrace after the owner's wait has seen the request gets
    // SIGKILL, so a program that ignores it cannot hold a pass forever.
    void terminate();

    static constexpr int kTerminateGraceSeconds = 3;

    pid_t pid() const { return mPid; }

    // A step every child runs between fork and exec, process-wide (none at
    // start); async-signal-safe calls only. The helper lowers its children's
    // priority with it.
    using InChildStep = brellow::InChildStep;
    static void setInChildStep(InChildStep step);

private:
    explicit ChildProcess(pid_t pid);
    // Waits until the child has ended, sending SIGKILL once a termination
    // request has waited kTerminateGrace; returns at once without a pidfd
    // (the caller's wait then waits).
    void waitForEnd();

    pid_t mPid = -1;
    UniqueFd mPidFd;         // names this one process for good, so no signal reaches another
    UniqueFd mTerminateWake; // an eventfd: terminate() wakes the waiting owner through it
    bool mReaped = false;
    ExitStatus mStatus;
};

// Hands what comes from fd (a child's output pipe) to onData piece by piece
// until its writers have all closed it.
void readUntilClosed(int fd, const std::function<void(std::string_view)>& onData);

// Runs a program to completion: how it ended, or nullopt (after a log line
// naming the tool) when it could not start.
std::optional<ExitStatus> runToCompletion(const std::string& program, const std::vector<std::string>& arguments,
                                          ChildProcess::Output output = ChildProcess::Output::Inherit);

} // namespace brellow
