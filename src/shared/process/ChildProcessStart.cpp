#include "ChildProcessStart.h"

#include "Landlock.h"
#include "SpawnSetup.h"
#include "UniqueFd.h"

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
#elif defined(__SANITIZE_THREAD__)
#define BRELLOW_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRELLOW_ADDRESS_SANITIZER 1
#elif __has_feature(thread_sanitizer)
#define BRELLOW_THREAD_SANITIZER 1
#endif
#endif
#ifdef BRELLOW_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace brellow {

namespace {

#ifdef BRELLOW_THREAD_SANITIZER
// The thread sanitizer takes every clone for a fork: in a child that shares
// this process's memory, it would mark the parent's own state as that of a
// forked child, and the parent's next new thread would end the program.
// Under it the child gets a copy of the memory (still waited for until its
// exec, as with a shared one) and reports a failure through a pipe.
constexpr bool kChildHasOwnMemory = true;
#else
constexpr bool kChildHasOwnMemory = false;
#endif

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
    InChildStep step;
    pid_t parent;
    int errorPipe; // the write end, for a child with memory of its own
    volatile int error;
};

[[noreturn]] void failInChild(ChildStart& start, int error)
{
    start.error = error;
    if (kChildHasOwnMemory) {
        [[maybe_unused]] const auto written = ::write(start.errorPipe, &error, sizeof error);
    }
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
               int ruleset, InChildStep step)
{
    ChildStart start {program, argv, envp, &streams, ruleset, step, ::getpid(), -1, 0};
    UniqueFd errorRead, errorWrite;
    if (kChildHasOwnMemory) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return errno;
        errorRead = UniqueFd(ends[0]);
        errorWrite = UniqueFd(ends[1]);
        start.errorPipe = ends[1];
    }
    // No handler of this process may run in the child before exec.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    // The child shares this process's memory until its exec, and this thread
    // waits until then (as posix_spawn does): no copy of the page tables for
    // every child. It only makes system calls on its own stack.
    const int sharing = kChildHasOwnMemory ? 0 : CLONE_VM;
    const pid_t child = ::clone(childMain, childStack() + kChildStackSize, sharing | CLONE_VFORK | SIGCHLD, &start);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0)
        return forkError;
    if (kChildHasOwnMemory) {
        // Nothing to read (the exec closed the child's end) is a started child.
        errorWrite.reset();
        int error = 0;
        ssize_t got;
        while ((got = ::read(errorRead.get(), &error, sizeof error)) < 0 && errno == EINTR) {}
        if (got == sizeof error)
            start.error = error;
    }
    if (start.error != 0) {
        reapChild(child);
        return start.error;
    }
    pid = child;
    return 0;
}

} // namespace brellow
