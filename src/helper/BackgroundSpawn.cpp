#include "BackgroundSpawn.h"

#include "UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace brellow {

namespace {

// From the kernel's ioprio interface; glibc has no wrapper.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;
constexpr int kLowestNice = 19;

// A descriptor at 3 or above, so that setting up the child's standard
// streams cannot overwrite it.
int aboveStandardStreams(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// The lowest CPU priority and the idle I/O class for the calling thread, in
// the child the whole new process. Best effort: a kernel without I/O
// priorities still runs the child.
void lowerToBackgroundPriority()
{
    ::setpriority(PRIO_PROCESS, 0, kLowestNice);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoprioClassIdle << kIoprioClassShift);
}

[[noreturn]] void failInChild(int reportFd, int error)
{
    while (::write(reportFd, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// Puts what fd names at target (async-signal-safe).
void moveTo(int reportFd, int fd, int target)
{
    if (fd != target && ::dup2(fd, target) < 0)
        failInChild(reportFd, errno);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
void setUpStreams(int reportFd, const ChildStreams& streams)
{
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0)
        failInChild(reportFd, errno);
    moveTo(reportFd, input, STDIN_FILENO);
    if (input != STDIN_FILENO)
        ::close(input);
    int output = streams.output;
    if (streams.discardOutput) {
        output = ::open("/dev/null", O_WRONLY);
        if (output < 0)
            failInChild(reportFd, errno);
    }
    if (output >= 0) {
        moveTo(reportFd, output, STDOUT_FILENO);
        moveTo(reportFd, STDOUT_FILENO, STDERR_FILENO);
        if (streams.discardOutput && output > STDERR_FILENO)
            ::close(output);
    }
    if (streams.passOn >= 0 && ::fcntl(streams.passOn, F_SETFD, 0) < 0)
        failInChild(reportFd, errno);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void execInChild(int reportFd, const char* program, char* const argv[], char* const envp[],
                              const ChildStreams& streams)
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal : kSignalsResetInChild)
        ::sigaction(signal, &defaultAction, nullptr);
    lowerToBackgroundPriority();
    setUpStreams(reportFd, streams);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program, argv, envp);
    failInChild(reportFd, errno);
}

// What the child is handed; it lives in the parent, which waits meanwhile.
struct ChildStart {
    int reportFd;
    const char* program;
    char* const* argv;
    char* const* envp;
    const ChildStreams* streams;
};

int childMain(void* argument)
{
    const auto* start = static_cast<const ChildStart*>(argument);
    execInChild(start->reportFd, start->program, start->argv, start->envp, *start->streams);
}

// Stack of the child until its exec: execInChild needs little.
constexpr std::size_t kChildStackSize = 64 * 1024;

} // namespace

void setBackgroundPriority(bool on)
{
    ChildProcess::setStarter(on ? spawnAtBackgroundPriority : nullptr);
}

int spawnAtBackgroundPriority(pid_t& pid, const char* program, char* const argv[], char* const envp[],
                              const ChildStreams& streams)
{
    // The child reports a failed exec through this pipe; a successful exec
    // closes it (close-on-exec), which the parent reads as success.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return errno;
    UniqueFd readEnd(aboveStandardStreams(ends[0]));
    UniqueFd writeEnd(aboveStandardStreams(ends[1]));
    if (!readEnd || !writeEnd)
        return errno;

    // No handler of this process may run in the child before exec.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // The child shares this process's memory until its exec, and this thread
    // waits until then (as posix_spawn does): no copy of the helper's page
    // tables for every child. It only makes system calls on its own stack.
    std::vector<char> stack(kChildStackSize);
    ChildStart start {writeEnd.get(), program, argv, envp, &streams};
    const pid_t child = ::clone(childMain, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return forkError;

    writeEnd.reset();
    int childError = 0;
    ssize_t count;
    do {
        count = ::read(readEnd.get(), &childError, sizeof childError);
    } while (count < 0 && errno == EINTR);
    if (count == static_cast<ssize_t>(sizeof childError)) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return childError;
    }
    pid = child;
    return 0;
}

} // namespace brellow
