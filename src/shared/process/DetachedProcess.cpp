#include "DetachedProcess.h"

#include "SpawnSetup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brellow {

namespace {

// The stack of each of the two processes below until its exec or exit.
constexpr std::size_t kStackSize = 64 * 1024;

// What the two processes are handed. They run in the starting thread's memory
// until the program's exec, and that thread waits meanwhile (as posix_spawn
// does), so each reports a failure by writing error before it exits.
struct DetachedStart {
    const char* program;
    char* const* argv;
    char* const* envp;
    char* programStackTop;
    volatile pid_t pid;
    volatile int error;
};

[[noreturn]] void failInChild(DetachedStart& start, int error)
{
    start.error = error;
    ::_exit(127);
}

// The program's process, before its exec: async-signal-safe calls only.
int programMain(void* argument)
{
    auto& start = *static_cast<DetachedStart*>(argument);
    restoreDefaultSignalActions();
    // A session of its own; /dev/null for its streams.
    if (::setsid() < 0)
        failInChild(start, errno);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0)
        failInChild(start, errno);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::dup2(null, stream) < 0)
            failInChild(start, errno);
    }
    if (null > STDERR_FILENO)
        ::close(null);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(start.program, start.argv, start.envp);
    failInChild(start, errno);
}

// The go-between: starts the program and ends, so that the program is never
// the starter's child. The system hands it to its own reaper (init, or the
// session's), and the starter has nothing to wait for: no thread of its own
// waits for the program, and no zombie stays behind.
int goBetweenMain(void* argument)
{
    auto& start = *static_cast<DetachedStart*>(argument);
    const pid_t pid = ::clone(programMain, start.programStackTop, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    if (pid < 0)
        failInChild(start, errno);
    if (start.error != 0) {
        reapChild(pid);
        ::_exit(127);
    }
    start.pid = pid;
    ::_exit(0);
}

} // namespace

Result<DetachedProcess> DetachedProcess::spawn(const std::string& program, const std::vector<std::string>& arguments)
{
    const char* const kCannotStart = QT_TRANSLATE_NOOP("brellow::Error", "%1 could not be started");
    std::vector<char*> argv = spawnArgv(program, arguments);
    const auto stacks = std::make_unique_for_overwrite<char[]>(2 * kStackSize);
    DetachedStart start {program.c_str(), argv.data(), environ, stacks.get() + 2 * kStackSize, -1, 0};

    // No handler of this process may run in the two before the exec.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t goBetween = ::clone(goBetweenMain, stacks.get() + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int cloneError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (goBetween < 0)
        return Error(kCannotStart, program, cloneError);
    // It has ended already (or is about to): the program has been started by then.
    reapChild(goBetween);
    if (start.error != 0)
        return Error(kCannotStart, program, start.error);
    return DetachedProcess {start.pid};
}

} // namespace brellow
