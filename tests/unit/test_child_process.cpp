// Children started by ChildProcess: their priority, signals, output and
// failed starts, with background priority on and off; how they ended, and
// termination of a child that ignores the polite request.

#include "BackgroundSpawn.h"
#include "ChildProcess.h"
#include "DetachedProcess.h"
#include "Landlock.h"
#include "ProcessPriority.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <sstream>
#include <fstream>
#include <string>
#include <thread>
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

// Switches background priority for the whole process and turns it off again on leaving the scope,
// also when an ASSERT returns early. The destructor sets false rather than the earlier value, so
// an inner object would end the setting of an outer one.
class BackgroundPriority {
public:
    explicit BackgroundPriority(bool on) { brellow::setBackgroundPriority(on); }
    ~BackgroundPriority() { brellow::setBackgroundPriority(false); }
};

// The parameter is the background setting; the tests on this fixture hand it to BackgroundPriority
// before they start a child.
class ChildProcessTest : public ::testing::TestWithParam<bool> {};

brellow::Result<ChildProcess> start(const std::string& program, const std::vector<std::string>& arguments,
                                    ChildProcess::Output output = ChildProcess::Output::Inherit)
{
    return ChildProcess::spawn(program, arguments, output);
}

} // namespace

TEST(ChildPriority, BackgroundChildrenRunAtNice19AndIdleIoWhileTheCallerKeepsItsOwn)
{
    // The caller's values are read before the first spawn. They serve twice: as what a normal
    // child inherits, and as what the caller must still have after each round.
    const int ownNice = ::getpriority(PRIO_PROCESS, 0);
    const int ownIoClass = ioClassOf(::gettid());
    const int ownPolicy = ::sched_getscheduler(0);
    struct Case {
        bool background;
        int nice;
        int ioClass;
        int policy; // the background ones run only on time no other program wants
    };
    for (const Case c : {Case {true, 19, kIoClassIdle, SCHED_IDLE}, Case {false, ownNice, ownIoClass, ownPolicy}}) {
        SCOPED_TRACE(c.background ? "background" : "normal");
        // Lives for one round, so the setting ends before the next case chooses its own.
        const BackgroundPriority setting(c.background);
        auto child = start("/bin/sleep", {"60"});
        ASSERT_TRUE(child) << (child ? "" : child.error().message());
        EXPECT_EQ(niceOf(child->pid()), c.nice);
        EXPECT_EQ(ioClassOf(child->pid()), c.ioClass);
        EXPECT_EQ(::sched_getscheduler(child->pid()), c.policy);
        child->terminate();
        // A child ended by a signal has no exit status, and reap() reports that as -1.
        EXPECT_EQ(child->reap(), -1);
        // Checked once the child is gone, to show that lowering its priority did not touch the
        // process that started it.
        EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), ownNice);
        EXPECT_EQ(ioClassOf(::gettid()), ownIoClass);
        EXPECT_EQ(::sched_getscheduler(0), ownPolicy);
    }
}

// The same guarantees whichever way the child is started.
TEST_P(ChildProcessTest, TerminateReachesAChildWhoseParentBlocksOrIgnoresSignals)
{
    const BackgroundPriority setting(GetParam());
    // A signal mask and an ignored signal both survive fork and exec. Unless the spawn resets
    // them, sleep would start with SIGTERM blocked and ignored, and the polite request would do
    // nothing.
    sigset_t block, previous;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &block, &previous);
    struct sigaction ignore {
    }, oldAction {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTERM, &ignore, &oldAction);
    // The start happens while SIGTERM is both blocked and ignored. The old state comes back
    // directly afterwards, ahead of the assertion, so a failed start cannot leave the test process
    // deaf to SIGTERM.
    auto child = start("/bin/sleep", {"60"});
    ::sigaction(SIGTERM, &oldAction, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(child) << (child ? "" : child.error().message());
    child->terminate();
    EXPECT_EQ(child->reap(), -1);
}

TEST_P(ChildProcessTest, ExitStatusArgumentsAndOutput)
{
    const BackgroundPriority setting(GetParam());
    TempDir dir;
    const std::string script = (dir / "script").string();
    // The first argument goes to standard output and the second to standard error, so the two
    // streams can be told apart in the result; 7 is an exit status no ordinary success gives.
    writeFile(script, "#!/bin/sh\necho \"out:$1\"\necho \"err:$2\" >&2\nexit 7\n");
    ::chmod(script.c_str(), 0755);
    // Arguments must arrive whole, without a shell in between. Split at its blanks, this text
    // would make $2 "words;" and the captured line would no longer read "err:x".
    const std::string odd = "two words; $HOME *";
    for (const auto output : {ChildProcess::Output::Inherit, ChildProcess::Output::Discard}) {
        // Set up before the spawn, because the child inherits standard error as it stands at that
        // moment. Standard output is not captured, which is why "out:" is missing from the
        // expected text.
        StderrCapture capture;
        auto child = start(script, {odd, "x"}, output);
        ASSERT_TRUE(child) << (child ? "" : child.error().message());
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
    // Both descriptors are close-on-exec, so the child can hold them only if the spawn passes them
    // on deliberately.
    const int file = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int passed = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    brellow::ChildStreams streams;
    streams.output = file;
    streams.passOn = passed;
    // The child reports its own descriptors: 0 must be /dev/null, and the passed one must keep its
    // number, since the script looks it up under the caller's. The last command shows that
    // standard error goes to the same file as standard output.
    auto child = ChildProcess::spawn(
        "/bin/sh",
        {"-c", "readlink /proc/self/fd/0; readlink /proc/self/fd/" + std::to_string(passed) + "; echo err >&2"},
        streams);
    ASSERT_TRUE(child) << (child ? "" : child.error().message());
    // Waits for the shell to finish, so the file is complete when it is read.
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
    // The first program does not exist; the second exists but has no execute permission. Both fail
    // at exec, after a process could already have been made, and the caller must still get the
    // errno as an error instead of a child that exits at once.
    const Case cases[] = {{(dir / "missing").string(), ENOENT}, {(dir / "not-executable").string(), EACCES}};
    for (const Case& c : cases) {
        const auto child = start(c.program, {});
        ASSERT_FALSE(child) << c.program;
        EXPECT_EQ(child.error().code(), c.error) << c.program;
        EXPECT_EQ(child.error().message(), c.program + " could not be started: " + std::strerror(c.error));
    }
}

// Names the runs, so a failure reads .../Background or .../Normal instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Spawn, ChildProcessTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Background" : "Normal"; });

TEST(ChildProcess, ReportsExitStatusOrSignal)
{
    // Code and signal exclude each other: a normal exit has signal 0, a death by signal has code
    // -1. In the last script $$ is the shell's own id, so it ends itself.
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
        // Holds for the signal case too: -1 is not 0, so a killed program does not count as
        // succeeded.
        EXPECT_EQ(status->succeeded(), c.code == 0) << c.script;
        EXPECT_EQ(status->describe(), c.described) << c.script;
    }
}

namespace {

// The threads of this process.
std::size_t threadCount()
{
    // Linux keeps one directory here per thread, so counting entries counts the threads, including
    // ones started inside the library under test.
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

} // namespace

// A request that comes before the owner waits, or while it waits (from
// another thread, as a cancel does): the owner's wait kills the child after
// the grace, and no thread of its own is started for it.
TEST(ChildProcess, ChildThatIgnoresTerminationIsKilledByItsOwnersWait)
{
    for (const bool duringWait : {false, true}) {
        SCOPED_TRACE(duringWait ? "during the wait" : "before the wait");
        TempDir dir;
        const auto trapped = dir / "trapped";
        // The word after the script becomes $0, here the marker file's path. The shell ignores
        // SIGTERM first and creates the marker second, and an ignored signal stays ignored across
        // exec, so the sleep that takes its place ignores it as well.
        auto child =
            ChildProcess::spawn("/bin/sh", {"-c", "trap '' TERM; : > \"$0\"; exec sleep 120", trapped.string()},
                                ChildProcess::Output::Discard);
        ASSERT_TRUE(child) << (child ? "" : child.error().message());
        // Without this wait the request could reach the shell before its trap is set, and the
        // child would end by SIGTERM.
        while (!std::filesystem::exists(trapped))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::size_t threads = threadCount();
        if (duringWait) {
            // This wait leaves the child unreaped, so its id cannot pass to another process while
            // the other thread is still signalling it. Reaping is done further down, after the
            // join.
            std::thread owner([&] { child->waitUntilExitKeepingId(); });
            child->terminate();
            // One more than the baseline is the owner thread; a helper thread that does the
            // killing would make it two.
            EXPECT_EQ(threadCount(), threads + 1) << "only the owner's thread";
            owner.join();
        } else {
            child->terminate();
            EXPECT_EQ(threadCount(), threads);
            child->waitUntilExitKeepingId();
        }
        child->reap();
        // SIGKILL and not SIGTERM proves that the request was ignored and the second step ended
        // the child.
        EXPECT_EQ(child->exitStatus().signal, SIGKILL);
    }
}

TEST(ChildConfinement, AConfinedChildReadsEverythingButWritesOnlyBeneathItsFolder)
{
    if (!brellow::confinementAvailable())
        GTEST_SKIP() << "this kernel has no Landlock";
    TempDir dir;
    const auto inside = dir / "inside";
    const auto outside = dir / "outside";
    std::filesystem::create_directories(inside);
    std::filesystem::create_directories(outside / "folder");
    writeFile(outside / "read.txt", "readable");
    // Every way of changing the file system, outside and then inside.
    const std::string attempts = "for d in \"$1\" \"$2\"; do cat \"$3\" > \"$d/copy\"; mkdir \"$d/made\"; "
                                 "ln -s x \"$d/link\"; mkfifo \"$d/fifo\"; done; "
                                 "rm \"$3\"; rmdir \"$1/folder\"; true > \"$3\"; mv \"$3\" \"$2/moved\"; exit 0";
    // A path in writable names the folder the child may write beneath; an empty string allows no
    // folder at all. insideAfter is in sorted order, as the names found are sorted before
    // comparing.
    struct Case {
        std::optional<std::string> writable;
        std::vector<std::string> insideAfter;
    };
    const Case cases[] = {
        {inside.string(), {"copy", "fifo", "link", "made"}},
        {std::string(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writable->empty() ? "nowhere" : "inside");
        brellow::ChildStreams streams;
        streams.discardOutput = true;
        streams.writeOnlyBeneath = c.writable;
        // The word "sh" fills $0, so the outside folder is $1, the inside one $2 and the readable
        // file $3. The script ends with exit 0 whatever its attempts did, so a status of 0 says
        // that it ran to its end, not that the writes worked.
        auto child = ChildProcess::spawn(
            "/bin/sh", {"-c", attempts, "sh", outside.string(), inside.string(), (outside / "read.txt").string()},
            streams);
        ASSERT_TRUE(child) << (child ? "" : child.error().message());
        EXPECT_EQ(child->reap(), 0);
        std::vector<std::string> outsideNames, insideNames;
        // Directory order is unspecified, so the names are collected first and sorted afterwards.
        for (const auto& entry : std::filesystem::directory_iterator(outside))
            outsideNames.push_back(entry.path().filename().string());
        for (const auto& entry : std::filesystem::directory_iterator(inside))
            insideNames.push_back(entry.path().filename().string());
        std::sort(outsideNames.begin(), outsideNames.end());
        std::sort(insideNames.begin(), insideNames.end());
        EXPECT_EQ(outsideNames, (std::vector<std::string> {"folder", "read.txt"}));
        // The name surviving is not enough: "true >" would have emptied the file, and only the
        // content shows that.
        EXPECT_EQ(brellow::test::readFile(outside / "read.txt"), "readable");
        EXPECT_EQ(insideNames, c.insideAfter);
        if (c.writable->empty())
            continue;
        // The copy inside has the outside file's text, which proves that reading beyond the folder
        // still works.
        EXPECT_EQ(brellow::test::readFile(inside / "copy"), "readable");
        // Empties the folder again, because the next case expects to find nothing in it.
        for (const auto& name : c.insideAfter)
            std::filesystem::remove_all(inside / name);
    }
}

TEST(ChildConfinement, TurnedOffTheChildWritesAnywhere)
{
    TempDir dir;
    ::setenv(brellow::kConfinementVariable, "off", 1);
    brellow::ChildStreams streams;
    // An empty path would forbid writing altogether, so the file below can appear only if the
    // variable overrides it. The variable is set around the spawn alone and cleared before the
    // assertions.
    streams.writeOnlyBeneath = std::string();
    auto child = ChildProcess::spawn("/bin/sh", {"-c", "echo x > \"$1\"", "sh", (dir / "written").string()}, streams);
    ::unsetenv(brellow::kConfinementVariable);
    ASSERT_TRUE(child) << (child ? "" : child.error().message());
    EXPECT_EQ(child->reap(), 0);
    EXPECT_EQ(brellow::test::readFile(dir / "written"), "x\n");
}

TEST(ChildConfinement, RunningUnconfinedIsLoggedOnce)
{
    ::setenv(brellow::kConfinementVariable, "off", 1);
    StderrCapture log;
    brellow::noteMissingConfinement();
    brellow::noteMissingConfinement();
    ::unsetenv(brellow::kConfinementVariable);
    const std::string text = log.text();
    const std::string line = "The archiver runs unconfined (BRELLOW_CONFINEMENT=off): archives with entries inside "
                             "their own links are refused\n";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The first match has to end the text. A second copy of the line would place the first match
    // one line length earlier.
    EXPECT_EQ(text.find(line), text.size() - line.size());
}

// Run by ChildEndsWithItsParent in a process of its own: starts a child as
// the helper starts its archiver, tells its id, and waits to be killed.
TEST(ChildEndsWithItsParent, HoldAChild)
{
    // The variable carries the number of the pipe's write end. An ordinary run of the whole suite
    // has no such variable and skips this test.
    const char* report = std::getenv("BRELLOW_TEST_REPORT_FD");
    if (!report)
        GTEST_SKIP() << "runs only inside ChildEndsWithItsParent";
    brellow::setBackgroundPriority(true);
    auto child = ChildProcess::spawn("/bin/sleep", {"120"}, ChildProcess::Output::Discard);
    ASSERT_TRUE(child) << (child ? "" : child.error().message());
    // The newline ends the report; the reader on the other side stops there.
    const std::string pid = std::to_string(child->pid()) + "\n";
    ASSERT_EQ(::write(std::atoi(report), pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
    // Blocks for as long as the sleep lasts, so this process is still alive when the kill arrives.
    child->reap();
}

TEST(ChildEndsWithItsParent, AKilledParentsChildEndsAtOnce)
{
    int ends[2];
    // Close-on-exec keeps the pipe out of other children. The write end reaches the second test
    // process through passOn alone, under the number put in the environment.
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::setenv("BRELLOW_TEST_REPORT_FD", std::to_string(ends[1]).c_str(), 1);
    brellow::ChildStreams streams;
    streams.discardOutput = true;
    streams.passOn = ends[1];
    // Runs this very test binary again, filtered down to the one test above. The write end is
    // closed here afterwards, so the second process dying early gives end of file instead of a
    // read that hangs.
    auto parent = ChildProcess::spawn("/proc/self/exe", {"--gtest_filter=ChildEndsWithItsParent.HoldAChild"}, streams);
    ::unsetenv("BRELLOW_TEST_REPORT_FD");
    ::close(ends[1]);
    ASSERT_TRUE(parent) << (parent ? "" : parent.error().message());
    std::string line;
    char c;
    // Reads one byte at a time up to the newline. If no report comes, the line stays empty and the
    // next assertion stops the test before the number is parsed.
    while (::read(ends[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(ends[0]);
    ASSERT_FALSE(line.empty());
    const pid_t grandchild = std::stoi(line);
    // Opened while the grandchild still runs, so it stands for that process even if the id is used
    // again later. A grandchild cannot be waited for with waitpid; its pidfd becomes readable when
    // it ends.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, grandchild, 0));
    ASSERT_GE(pidfd, 0) << std::strerror(errno);

    ::kill(parent->pid(), SIGKILL);
    parent->reap();
    // Without the death signal the child would sleep on for two minutes.
    pollfd ended {pidfd, POLLIN, 0};
    // Gives 1 when the process has ended and 0 after ten seconds, far short of the 120 the sleep
    // would last.
    EXPECT_EQ(::poll(&ended, 1, 10000), 1);
    ::close(pidfd);
}

// A program started to outlive its starter is not the starter's child (so
// nothing of the starter waits for it, and it leaves no zombie there), leads
// a session of its own, and a failed start gives the errno.
TEST(DetachedProcess, TheProgramIsNoChildOfTheStarterAndLeadsItsOwnSession)
{
    const std::size_t threads = threadCount();
    const auto started = brellow::DetachedProcess::spawn("/bin/sleep", {"60"});
    ASSERT_TRUE(started) << (started ? "" : started.error().message());
    const pid_t pid = started->pid;
    // A process whose session id equals its own id leads that session.
    EXPECT_EQ(::getsid(pid), pid);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...: the parent follows the closing parenthesis.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    EXPECT_NE(parent, ::getpid());
    EXPECT_EQ(threadCount(), threads);
    // Fails with ECHILD because the process is not a child of this one; for a running child of its
    // own it would return 0. errno is checked directly after, before another call can change it.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ::kill(pid, SIGKILL);

    // The failing program is started through the same detached route, and its errno must still
    // find the way back to the caller.
    const auto missing = brellow::DetachedProcess::spawn("/nonexistent/program", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), ENOENT);
}
