#include "ChildProcessStart.h"

#include "Landlock.h"
#include "SpawnSetup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define BRELLOW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRELLOW_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef BRELLOW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace brellow {

namespace {

// What the child is handed; it lives in the parent, which waits meanwhile.
// The child shares the parent's memory until its exec, so it reports a
// failure by writing error before it exits: the parent reads it once clone
// has returned, which is after the child's exec or exit.
struct ChildStart {
    const char* program;
    char* const* argv;
    char* const* envp;
    const ChildStreams* streams;
    int ruleset;
    ChildProcess::InChildStep step;
    pid_t parent;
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
    restoreDefaultSignalActions();
    // A child must not outlive the program that started it (an archiver of a
    // killed helper would write on for minutes). A parent that ended before
    // the request took effect is seen by the changed parent id.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failInChild(start, errno);
    if (::getppid() != start.parent)
        failInChild(start, ESRCH);
    if (start.step)
        start.step();
    setUpStreams(start);
    if (start.ruleset >= 0) {
        if (const int error = confineSelf(start.ruleset))
            failInChild(start, error);
    }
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
#ifdef BRELLOW_ADDRESS_SANITIZER
    // A child ends in exec or _exit, never returning from its frames, so the
    // address sanitizer's marks of their locals stay on this buffer and the
    // next child that reuses it would be reported for touching them.
    ASAN_UNPOISON_MEMORY_REGION(stack.get(), kChildStackSize);
#endif
    return stack.get();
}

} // namespace

int startChild(pid_t& pid, const char* program, char* const argv[], char* const envp[], const ChildStreams& streams,
               int ruleset, ChildProcess::InChildStep step)
{
    // No handler of this process may run in the child before exec.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // The child shares this process's memory until its exec, and this thread
    // waits until then (as posix_spawn does): no copy of the page tables for
    // every child. It only makes system calls on its own stack.
    ChildStart start {program, argv, envp, &streams, ruleset, step, ::getpid(), 0};
    const pid_t child = ::clone(childMain, childStack() + kChildStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return forkError;
    if (start.error != 0) {
        reapChild(child);
        return start.error;
    }
    pid = child;
    return 0;
}

} // namespace brellow
