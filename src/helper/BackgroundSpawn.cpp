#include "BackgroundSpawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace brellow {

namespace {

// From the kernel's ioprio interface; glibc has no wrapper.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;
constexpr int kLowestNice = 19;

// The lowest CPU priority and the idle I/O class for the calling thread, in
// the child the whole new process; SCHED_IDLE where the kernel allows it, so
// that the child runs only on time no other program wants. Best effort: a
// kernel without them still runs the child.
void lowerToBackgroundPriority()
{
    const sched_param idle {};
    ::sched_setscheduler(0, SCHED_IDLE, &idle);
    ::setpriority(PRIO_PROCESS, 0, kLowestNice);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoprioClassIdle << kIoprioClassShift);
}

// What the child is handed; it lives in the parent, which waits meanwhile.
// The child shares the parent's memory until its exec, so it reports a
// failure by writing error before it exits: the parent reads it once clone
// has returned, which is after the child's exec or exit.
struct ChildStart {
    const char* program;
    char* const* argv;
    char* const* envp;
    const ChildStreams* streams;
    volatile int error;
};

[[noreturn]] void failInChild(ChildStart& start, int error)
{
    start.error = error;
    ::_exit(127);
}

// Puts what fd names at target (async-signal-safe).
void moveTo(ChildStart& start, int fd, int target)
{
    if (fd != target && ::dup2(fd, target) < 0)
        failInChild(start, errno);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
void setUpStreams(ChildStart& start)
{
    const ChildStreams& streams = *start.streams;
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0)
        failInChild(start, errno);
    moveTo(start, input, STDIN_FILENO);
    if (input != STDIN_FILENO)
        ::close(input);
    int output = streams.output;
    if (streams.discardOutput) {
        output = ::open("/dev/null", O_WRONLY);
        if (output < 0)
            failInChild(start, errno);
    }
    if (output >= 0) {
        moveTo(start, output, STDOUT_FILENO);
        moveTo(start, STDOUT_FILENO, STDERR_FILENO);
        if (streams.discardOutput && output > STDERR_FILENO)
            ::close(output);
    }
    if (streams.passOn >= 0 && ::fcntl(streams.passOn, F_SETFD, 0) < 0)
        failInChild(start, errno);
}

// Runs in the child between fork and exec: async-signal-safe calls only.
int childMain(void* argument)
{
    auto& start = *static_cast<ChildStart*>(argument);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal : kSignalsResetInChild)
        ::sigaction(signal, &defaultAction, nullptr);
    lowerToBackgroundPriority();
    setUpStreams(start);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(start.program, start.argv, start.envp);
    failInChild(start, errno);
}

// Stack of the child until its exec: childMain needs little.
constexpr std::size_t kChildStackSize = 64 * 1024;

// One stack per spawning thread, kept: the thread waits while its child
// uses it, and a fresh one per child would be allocated and faulted in again
// each time.
char* childStack()
{
    thread_local const auto stack = std::make_unique_for_overwrite<char[]>(kChildStackSize);
    return stack.get();
}

} // namespace

void setBackgroundPriority(bool on)
{
    ChildProcess::setStarter(on ? spawnAtBackgroundPriority : nullptr);
}

int spawnAtBackgroundPriority(pid_t& pid, const char* program, char* const argv[], char* const envp[],
                              const ChildStreams& streams)
{
    // No handler of this process may run in the child before exec.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // The child shares this process's memory until its exec, and this thread
    // waits until then (as posix_spawn does): no copy of the helper's page
    // tables for every child. It only makes system calls on its own stack.
    ChildStart start {program, argv, envp, &streams, 0};
    const pid_t child = ::clone(childMain, childStack() + kChildStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return forkError;
    if (start.error != 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return start.error;
    }
    pid = child;
    return 0;
}

} // namespace brellow
