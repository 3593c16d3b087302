// Children started by ChildProcess: their priority, signals, output and
// failed starts, with background priority on and off; how they ended, and
// termination of a child that ignores the polite request.

#include "BackgroundSpawn.h"
#include "ChildProcess.h"
#include "ProcessPriority.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

using brellow::ChildProcess;
using brellow::runToCompletion;
using brellow::test::ioClassOf;
using brellow::test::kIoClassIdle;
using brellow::test::niceOf;
using brellow::test::StderrCapture;
using brellow::test::TempDir;
using brellow::test::writeFile;

namespace {

class BackgroundPriority {
public:
    explicit BackgroundPriority(bool on) { brellow::setBackgroundPriority(on); }
    ~BackgroundPriority() { brellow::setBackgroundPriority(false); }
};

class ChildProcessTest : public ::testing::TestWithParam<bool> {};

std::optional<ChildProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                  int& error, ChildProcess::Output output = ChildProcess::Output::Inherit)
{
    return ChildProcess::spawn(program, arguments, output, error);
}

} // namespace

TEST(ChildPriority, BackgroundChildrenRunAtNice19AndIdleIoWhileTheCallerKeepsItsOwn)
{
    const int ownNice = ::getpriority(PRIO_PROCESS, 0);
    const int ownIoClass = ioClassOf(::gettid());
    const int ownPolicy = ::sched_getscheduler(0);
    struct Case {
        bool background;
        int nice;
        int ioClass;
        int policy;  // the background ones run only on time no other program wants
    };
    for (const Case c : {Case{true, 19, kIoClassIdle, SCHED_IDLE}, Case{false, ownNice, ownIoClass, ownPolicy}}) {
        SCOPED_TRACE(c.background ? "background" : "normal");
        const BackgroundPriority setting(c.background);
        int error = 0;
        auto child = start("/bin/sleep", {"60"}, error);
        ASSERT_TRUE(child) << error;
        EXPECT_EQ(niceOf(child->pid()), c.nice);
        EXPECT_EQ(ioClassOf(child->pid()), c.ioClass);
        EXPECT_EQ(::sched_getscheduler(child->pid()), c.policy);
        child->terminate();
        EXPECT_EQ(child->reap(), -1);
        EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), ownNice);
        EXPECT_EQ(ioClassOf(::gettid()), ownIoClass);
        EXPECT_EQ(::sched_getscheduler(0), ownPolicy);
    }
}

// The same guarantees whichever way the child is started.
TEST_P(ChildProcessTest, TerminateReachesAChildWhoseParentBlocksOrIgnoresSignals)
{
    const BackgroundPriority setting(GetParam());
    sigset_t block, previous;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &block, &previous);
    struct sigaction ignore {}, oldAction {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &oldAction);
    int error = 0;
    auto child = start("/bin/sleep", {"60"}, error);
    ::sigaction(SIGTERM, &oldAction, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(child) << error;
    child->terminate();
    EXPECT_EQ(child->reap(), -1);
}

TEST_P(ChildProcessTest, ExitStatusArgumentsAndOutput)
{
    const BackgroundPriority setting(GetParam());
    TempDir dir;
    const std::string script = (dir / "script").string();
    writeFile(script, "#!/bin/sh\necho \"out:$1\"\necho \"err:$2\" >&2\nexit 7\n");
    ::chmod(script.c_str(), 0755);
    const std::string odd = "two words; $HOME *";
    for (const auto output : {ChildProcess::Output::Inherit, ChildProcess::Output::Discard}) {
        StderrCapture capture;
        int error = 0;
        auto child = start(script, {odd, "x"}, error, output);
        ASSERT_TRUE(child) << error;
        EXPECT_EQ(child->reap(), 7);
        const std::string text = capture.text();
        if (output == ChildProcess::Output::Discard)
            EXPECT_EQ(text, "");
        else
            EXPECT_EQ(text, "err:x\n");
    }
}

TEST_P(ChildProcessTest, StandardInputIsNullAndOutputGoesWhereAsked)
{
    // A child that asks a question must never wait on the caller's terminal.
    const BackgroundPriority setting(GetParam());
    TempDir dir;
    const int file = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int passed = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    brellow::ChildStreams streams;
    streams.output = file;
    streams.passOn = passed;
    int error = 0;
    auto child = ChildProcess::spawn("/bin/sh",
                                     {"-c", "readlink /proc/self/fd/0; readlink /proc/self/fd/" +
                                                std::to_string(passed) + "; echo err >&2"},
                                     streams, error);
    ASSERT_TRUE(child) << error;
    child->reap();
    ::close(file);
    ::close(passed);
    EXPECT_EQ(brellow::test::readFile(dir / "out"), "/dev/null\n/dev/zero\nerr\n");
}

TEST_P(ChildProcessTest, FailedStartsGiveTheirErrno)
{
    const BackgroundPriority setting(GetParam());
    TempDir dir;
    writeFile(dir / "not-executable", "#!/bin/sh\n");
    struct Case {
        std::string program;
        int error;
    };
    const Case cases[] = {{(dir / "missing").string(), ENOENT}, {(dir / "not-executable").string(), EACCES}};
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_FALSE(start(c.program, {}, error)) << c.program;
        EXPECT_EQ(error, c.error) << c.program;
    }
}

INSTANTIATE_TEST_SUITE_P(Spawn, ChildProcessTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Background" : "Normal"; });

TEST(ChildProcess, ReportsExitStatusOrSignal)
{
    const struct {
        const char* script;
        int code, signal;
        const char* described;
    } cases[] = {
        {"exit 0", 0, 0, "exit status 0"},
        {"exit 3", 3, 0, "exit status 3"},
        {"kill -TERM $$", -1, SIGTERM, "signal 15"},
    };
    for (const auto& c : cases) {
        const auto status = runToCompletion("/bin/sh", {"-c", c.script});
        ASSERT_TRUE(status) << c.script;
        EXPECT_EQ(status->code, c.code) << c.script;
        EXPECT_EQ(status->signal, c.signal) << c.script;
        EXPECT_EQ(status->succeeded(), c.code == 0) << c.script;
        EXPECT_EQ(status->describe(), c.described) << c.script;
    }
}

TEST(ChildProcess, ChildThatIgnoresTerminationIsKilled)
{
    int error = 0;
    auto child = ChildProcess::spawn("/bin/sh", {"-c", "trap '' TERM; exec sleep 120"}, ChildProcess::Output::Discard,
                                     error);
    ASSERT_TRUE(child) << error;
    // Give the shell time to set its trap before the request comes.
    const auto ready = runToCompletion("/bin/sleep", {"0.3"});
    ASSERT_TRUE(ready && ready->succeeded());
    child->terminate();
    child->waitUntilExitKeepingId();
    child->reap();
    EXPECT_EQ(child->exitStatus().signal, SIGKILL);
}
