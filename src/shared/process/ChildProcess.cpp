/*
 * Starts programs through startChild() and sees each one to its end. spawn() wraps the new process
 * id in an object that also holds a pidfd and an eventfd. reap() and waitUntilExitKeepingId()
 * first go through waitForEnd(), which polls both, and then make the system call that confirms the
 * end. terminate() sends only SIGTERM and wakes that poll; the waiting thread counts the grace and
 * sends SIGKILL.
 */
#include "ChildProcess.h"

#include "ChildProcessStart.h"
#include "Landlock.h"
#include "Log.h"
#include "SpawnSetup.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brellow {

namespace {

// Read once per spawn(), so a change affects only children started after it.
std::atomic<ChildProcess::InChildStep> sInChildStep = nullptr;

int openPidFd(pid_t pid)
{
    // Opened close-on-exec; an unreaped child keeps its id, so this is the child.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

} // namespace

void ChildProcess::setInChildStep(InChildStep step)
{
    sInChildStep = step;
}

std::string ExitStatus::describe() const
{
    return argument().english;
}

ErrorArgument ExitStatus::argument() const
{
    // The literal is kept untranslated because it is used twice: as it stands for the English text
    // and as the key for the translation.
    const char* const text = signal != 0 ? QT_TRANSLATE_NOOP("brellow::Error", "signal %1")
                                         : QT_TRANSLATE_NOOP("brellow::Error", "exit status %1");
    const std::string number = std::to_string(signal != 0 ? signal : code);
    return {withArguments(text, {number}), withArguments(translate("brellow::Error", text), {number})};
}

Result<ChildProcess> ChildProcess::spawn(const std::string& program, const std::vector<std::string>& arguments,
                                         Output output)
{
    ChildStreams streams;
    streams.discardOutput = output == Output::Discard;
    return spawn(program, arguments, streams);
}

Result<ChildProcess> ChildProcess::spawn(const std::string& program, const std::vector<std::string>& arguments,
                                         const ChildStreams& streams)
{
    const char* const kCannotStart = QT_TRANSLATE_NOOP("brellow::Error", "%1 could not be started");
    // Declared out here because the descriptor must stay open until startChild() returns: the
    // child confines itself with it just before its exec.
    UniqueFd ruleset;
    if (streams.writeOnlyBeneath && confinementAvailable()) {
        ruleset = writeOnlyBeneath(*streams.writeOnlyBeneath);
        if (!ruleset.valid())
            return Error::fromErrno(kCannotStart, program);
    }
    std::vector<char*> argv = spawnArgv(program, arguments);
    pid_t pid = -1;
    const int error =
        startChild(pid, program.c_str(), argv.data(), environ, streams, ruleset.get(), sInChildStep.load());
    if (error != 0)
        return Error(kCannotStart, program, error);
    return ChildProcess(pid);
}

// Without a pidfd there is nothing to poll, so no eventfd is made either and the blocking
// waitpid() or waitid() does the waiting.
ChildProcess::ChildProcess(pid_t pid)
    : mPid(pid)
    , mPidFd(openPidFd(pid))
    , mTerminateWake(mPidFd.valid() ? ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1)
{
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : mPid(other.mPid)
    , mPidFd(std::move(other.mPidFd))
    , mTerminateWake(std::move(other.mTerminateWake))
    , mReaped(other.mReaped)
    , mStatus(other.mStatus)
{
    // The source gives up the child, or both objects would try to reap the same process id.
    other.mPid = -1;
    other.mReaped = true;
}

// Blocks until the child ends and does not ask it to; call terminate() first to bound the wait.
ChildProcess::~ChildProcess()
{
    if (mPid > 0 && !mReaped)
        reap();
}

void ChildProcess::waitForEnd()
{
    if (!mPidFd.valid() || !mTerminateWake.valid())
        return;
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> killAt;
    while (true) {
        // The pidfd turns readable when the child has ended; the wake-up
        // descriptor when a termination has been asked for.
        pollfd watched[2] = {{mPidFd.get(), POLLIN, 0}, {mTerminateWake.get(), POLLIN, 0}};
        int timeout = -1;
        if (killAt) {
            // Worked out anew on each round, so interrupted polls do not lengthen the grace.
            // Rounding up turns 0.4 ms left into 1 ms, where rounding down would poll with 0 and
            // kill early. A deadline already past is clamped to 0, as a negative timeout would
            // wait forever.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*killAt - Clock::now()).count();
            timeout = static_cast<int>(std::max<long long>(left, 0));
        }
        // The eventfd is never read and stays readable, so once the deadline is set only the pidfd
        // is watched; otherwise each poll would return at once and push the deadline back.
        const int ready = ::poll(watched, killAt ? 1 : 2, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || watched[0].revents != 0)
            return;
        // Only a poll with a deadline can time out, so the grace is over here. The caller's own
        // wait then collects the killed child.
        if (ready == 0) {
            ::syscall(SYS_pidfd_send_signal, mPidFd.get(), SIGKILL, nullptr, 0);
            return;
        }
        killAt = Clock::now() + std::chrono::seconds(kTerminateGraceSeconds);
    }
}

void ChildProcess::waitUntilExitKeepingId()
{
    if (mPid <= 0 || mReaped)
        return;
    waitForEnd();
    siginfo_t info {};
    // waitForEnd() may return before the child is gone, so this waits for the real end; WNOWAIT
    // leaves the child to be reaped later.
    while (::waitid(P_PID, static_cast<id_t>(mPid), &info, WEXITED | WNOWAIT) == -1 && errno == EINTR) {}
}

int ChildProcess::reap()
{
    if (mPid <= 0 || mReaped)
        return -1;
    waitForEnd();
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(mPid, &status, 0);
    } while (result == -1 && errno == EINTR);
    // Set even when waitpid() failed, so neither the destructor nor a second reap() waits on this
    // id again.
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
    // The owner's wait counts the grace and sends SIGKILL after it.
    if (mTerminateWake.valid()) {
        // The count stays in the eventfd, so a request made before the owner starts to wait is
        // still seen by its first poll.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(mTerminateWake.get(), &one, sizeof one);
    }
}

void readUntilClosed(int fd, const std::function<void(std::string_view)>& onData)
{
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // End of file and a read error both end the loop, and the caller is not told which it was.
        if (count <= 0)
            return;
        // The view is good only during the call, as the next read overwrites the buffer.
        onData(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
}

std::optional<ExitStatus> runToCompletion(const std::string& program, const std::vector<std::string>& arguments,
                                          ChildProcess::Output output)
{
    auto child = ChildProcess::spawn(program, arguments, output);
    if (!child) {
        logLine("Could not start " + program + ": " + errnoText(child.error().code()));
        return std::nullopt;
    }
    child->reap();
    // reap() returns -1 for whatever signal ended the child; the status also tells which one.
    return child->exitStatus();
}

} // namespace brellow
