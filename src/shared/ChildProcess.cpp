/*
 * Starts child processes and sees that each is waited for. spawn() prepares the arguments and an
 * optional write restriction, then returns an object that owns the process id until reap()
 * collects the exit status. terminate() asks the child to stop and leaves a detached thread to
 * kill it if it does not, so the caller still has to reap.
 */
#include "ChildProcess.h"

#include "ChildProcessStart.h"
#include "Landlock.h"
#include "Log.h"
#include "SpawnSetup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace brellow {

namespace {

// Shared by the whole process and read at each spawn(), so a change affects later children only.
// It is atomic because threads may spawn while it is being set.
std::atomic<ChildProcess::InChildStep> sInChildStep = nullptr;

// Sends SIGKILL through pidfd unless the process ends within the grace time.
// The descriptor names this one process for good, so the signal cannot reach
// another process that has been given the same id meanwhile.
void killAfterGrace(int pidfd)
{
    // A pidfd becomes readable when its process ends, even before it is reaped. A poll result of 0
    // therefore means the grace time ran out with the child still running.
    pollfd ended {pidfd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&ended, 1, ChildProcess::kTerminateGraceSeconds * 1000);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    ::close(pidfd);
}

} // namespace

void ChildProcess::setInChildStep(InChildStep step)
{
    sInChildStep = step;
}

std::string ExitStatus::describe() const
{
    // The signal goes first because a child killed by one has no exit code of its own.
    if (signal != 0)
        return "signal " + std::to_string(signal);
    return "exit status " + std::to_string(code);
}

std::optional<ChildProcess> ChildProcess::spawn(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                Output output, int& error)
{
    ChildStreams streams;
    streams.discardOutput = output == Output::Discard;
    return spawn(program, arguments, streams, error);
}

std::optional<ChildProcess> ChildProcess::spawn(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const ChildStreams& streams, int& error)
{
    UniqueFd ruleset;
    if (streams.writeOnlyBeneath && confinementAvailable()) {
        ruleset = writeOnlyBeneath(*streams.writeOnlyBeneath);
        // A restriction that was asked for but cannot be set up fails the start, so the child does
        // not run without it.
        if (!ruleset.valid()) {
            error = errno;
            return std::nullopt;
        }
    }
    std::vector<char*> argv = spawnArgv(program, arguments);
    pid_t pid = -1;
    error = startChild(pid, program.c_str(), argv.data(), environ, streams, ruleset.get(), sInChildStep.load());
    if (error != 0)
        return std::nullopt;
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : mPid(other.mPid)
    , mReaped(other.mReaped)
    , mStatus(other.mStatus)
{
    // Leaves the source with nothing to wait for, so only the new object reaps the child.
    other.mPid = -1;
    other.mReaped = true;
}

// Blocks until the child ends, since it sends no signal; call terminate() first to cut that short.
// Without the wait, an ended child would remain as a zombie.
ChildProcess::~ChildProcess()
{
    if (mPid > 0 && !mReaped)
        reap();
}

void ChildProcess::waitUntilExitKeepingId()
{
    if (mPid <= 0 || mReaped)
        return;
    siginfo_t info {};
    // WNOWAIT leaves the ended child unreaped, so its id cannot be given to another process and
    // reap() can still fetch the status.
    while (::waitid(P_PID, static_cast<id_t>(mPid), &info, WEXITED | WNOWAIT) == -1 && errno == EINTR) {
    }
}

// Gives the exit code once; a later call returns -1, so use exitStatus() to read the result again.
// For a child killed by a signal, the signal is stored and the code keeps its earlier value.
int ChildProcess::reap()
{
    if (mPid <= 0 || mReaped)
        return -1;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(mPid, &status, 0);
    } while (result == -1 && errno == EINTR);
    // Set even when waitpid() failed, so that neither the destructor nor a later call waits again.
    mReaped = true;
    if (result == -1)
        return -1;
    if (WIFSIGNALED(status))
        mStatus.signal = WTERMSIG(status);
    else
        mStatus.code = WEXITSTATUS(status);
    return mStatus.code;
}

void ChildProcess::terminate()
{
    // An unreaped child keeps its process id, so this cannot hit another process.
    if (mPid <= 0 || mReaped)
        return;
    ::kill(mPid, SIGTERM);
    // The child is still unreaped here, so its id is valid even if SIGTERM has already ended it.
    // Without a pidfd, SIGTERM is all the child gets.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, mPid, 0));
    if (pidfd < 0)  // opened close-on-exec
        return;
    // The thread holds just the descriptor, which it closes itself, so this object may be
    // destroyed during the grace time.
    std::thread(killAfterGrace, pidfd).detach();
}

// An empty result means the program never started; one that ran and failed still gives its status.
std::optional<ExitStatus> runToCompletion(const std::string& program, const std::vector<std::string>& arguments,
                                          ChildProcess::Output output)
{
    int error = 0;
    auto child = ChildProcess::spawn(program, arguments, output, error);
    if (!child) {
        logLine("Could not start " + program + ": " + std::strerror(error));
        return std::nullopt;
    }
    child->reap();
    return child->exitStatus();
}

} // namespace brellow
