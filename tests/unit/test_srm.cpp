// Runs the built srm program against temporary trees and checks what is left.

#include "UniqueFd.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

using brellow::UniqueFd;
using brellow::test::readFile;
using brellow::test::TempDir;
using brellow::test::writeFile;
namespace fs = std::filesystem;

namespace {

// An absolute path from the compiled-in resource folder. It also serves as argv[0], and execv does
// no PATH search, so an installed srm cannot be picked up by accident.
const std::string kSrm = BRELLOW_RESOURCE_DIR "/srm";

// The account that owns the test files and runs srm. Under root, srm runs as
// "nobody" so permission bits mean something.
struct Account {
    uid_t uid;
    gid_t gid;
};

// Without root the answer is our own uid, so runSrm sees no difference and leaves the child's user
// alone.
Account testAccount()
{
    if (::geteuid() == 0)
        return {65534, 65534};
    return {::geteuid(), ::getegid()};
}

// Gives a tree to the account before a test tightens its modes. The order matters without root: a
// folder already set to 0000 could not be listed, and its entries would be skipped silently.
void chownTree(const fs::path& path, Account account)
{
    ::lchown(path.c_str(), account.uid, account.gid);
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is not entered and nothing
    // outside the tree changes owner.
    if (!fs::is_directory(fs::symlink_status(path, ec)))
        return;
    for (const auto& entry : fs::directory_iterator(path, ec))
        chownTree(entry.path(), account);
}

// Asks about the name itself, not what it leads to. A dangling link still counts as present, where
// fs::exists would follow it and say no.
bool present(const fs::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The defaults are also the answer when fork fails or the time runs out: status -1, with both
// texts empty because the output files are not read then.
struct RunResult {
    int status = -1; // exit code; 128 + signal when killed; -1 on timeout
    std::string out;
    std::string err;
};

// Runs srm without a shell, stdin closed off, as `account` when given and
// different from ours, in `cwd` when given; kills it after a minute (a
// blocked open of a fifo would otherwise hang the test).
RunResult runSrm(const std::vector<std::string>& args, const Account* account = nullptr, const fs::path& cwd = {})
{
    // The captured output lives in a folder of its own, outside the test's tree, so a test can
    // demand that its tree is empty after the run.
    TempDir io;
    const std::string outPath = (io.path() / "out").string();
    const std::string errPath = (io.path() / "err").string();
    std::vector<std::string> storage {kSrm};
    storage.insert(storage.end(), args.begin(), args.end());
    // argv points into the strings of storage, so it is filled only once storage has its final
    // size. A later insert could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back(arg.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const bool switchUser = account && account->uid != ::geteuid();

    const pid_t pid = ::fork();
    // The strings were all built before the fork, so the child only makes system calls. It leaves
    // through _exit, which neither runs the parent's exit handlers nor flushes its copied stdio
    // buffers. Codes 126 (setup failed) and 127 (exec failed) stay apart from the 0, 1 and 2 the
    // tests expect of srm.
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // Opened before the user is switched: the new user may have no access to the io folder,
        // but descriptors that are already open keep working.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        // The order is fixed: dropping the groups and setting the gid need root's rights, which
        // setuid gives up for good.
        if (switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(account->gid) != 0 || ::setuid(account->uid) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    RunResult result;
    // Must return here: with pid -1 the calls below would wait for any child, and kill would
    // signal every process it may reach.
    if (pid < 0)
        return result;
    // The steady clock is not moved by changes to the system time, so the minute is a real one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child runs. Polling every 5 ms is what lets the
    // deadline be checked at all.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // After SIGKILL the blocking waitpid collects the child so that no zombie stays behind.
        // The status remains -1, which no test takes for an exit code of srm.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An exit with 2 gives 2; a death by SIGKILL (9) gives 128 + 9 = 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

// The first list is taken by value, so the caller's stays unchanged and calls can be nested. Order
// is kept: options go in first, paths after them.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------------------

class SrmTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so tests do not share a tree.
    fs::path at(const std::string& relative) const { return tmp_.path() / relative; }
    // The same string is handed to srm and expected back in its messages. Being a string, it can
    // also carry a trailing slash, which the link test needs.
    std::string arg(const std::string& relative) const { return at(relative).string(); }

    TempDir tmp_;
};

// One overwriting level. Empty options mean that no level is named, which is srm's default of 35
// passes.
struct LevelCase {
    const char* name;
    std::vector<std::string> options;
};

// GoogleTest finds this by the argument's type when it prints a parameter; without it a failure
// would show the struct's raw bytes.
void PrintTo(const LevelCase& level, std::ostream* os)
{
    *os << level.name;
}

class SrmLevel : public SrmTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    // How the removal operations call srm: -r -f, the level option, the path.
    RunResult removeAsCallersDo(const std::vector<std::string>& paths)
    {
        // With the options {"-m"} this becomes -r -f -m followed by the paths; with empty options
        // only -r -f come before them.
        return runSrm(concat(concat({"-r", "-f"}, GetParam().options), paths));
    }
};

TEST_P(SrmLevel, RemovesFilesAndTrees)
{
    // File names on Linux are plain bytes, so srm must take them as they are. The dot ends the
    // second hex escape; a hex digit there would be read as part of it.
    const std::string badName = "bad-\xff\xfe.bin"; // not valid UTF-8
    fs::create_directories(at("tree/a/b"));
    fs::create_directories(at("tree/empty"));
    // 10000 bytes are no whole number of 4096-byte blocks (two blocks and 1808 bytes), so the last
    // block is only partly filled. The empty file and the empty folder below cover the case with
    // no data to overwrite.
    writeFile(at("plain.bin"), std::string(10000, 'p'));
    writeFile(at(badName), "not utf-8");
    writeFile(at("tree/a/b/deep.txt"), "deep");
    writeFile(at("tree/a/" + badName), "nested");
    writeFile(at("tree/zero"), "");

    const RunResult run = removeAsCallersDo({arg("plain.bin"), arg(badName), arg("tree")});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // One check for all three paths, which also catches anything srm itself might leave behind,
    // such as a renamed entry.
    EXPECT_TRUE(fs::is_empty(tmp_.path()));
}

TEST_P(SrmLevel, LinksGoTheirTargetsStay)
{
    fs::create_directories(at("outside/dir"));
    writeFile(at("outside/target.txt"), "keep me");
    writeFile(at("outside/dir/keep.txt"), "keep me too");
    fs::create_directories(at("tree"));
    fs::create_symlink(at("outside/target.txt"), at("tree/link-file"));
    fs::create_symlink(at("outside/dir"), at("tree/link-dir"));
    // A relative target is resolved from the folder holding the link, so from tree this leads to
    // outside/dir.
    fs::create_symlink("../outside/dir", at("tree/relative-link-dir"));
    fs::create_symlink(at("outside/target.txt"), at("top-link-file"));
    fs::create_symlink(at("outside/dir"), at("top-link-dir"));
    fs::create_symlink(at("outside/dir"), at("slash-link-dir"));

    // The last path ends in a slash. The kernel then resolves the link to the folder behind it, so
    // srm has to deal with the slash itself to remove the link and spare outside/dir.
    const RunResult run =
        removeAsCallersDo({arg("tree"), arg("top-link-file"), arg("top-link-dir"), arg("slash-link-dir") + "/"});

    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* name : {"tree", "top-link-file", "top-link-dir", "slash-link-dir"})
        EXPECT_FALSE(present(at(name))) << name;
    EXPECT_EQ(readFile(at("outside/target.txt")), "keep me");
    EXPECT_EQ(readFile(at("outside/dir/keep.txt")), "keep me too");
    // Exactly one entry, keep.txt, may be left: nothing was removed from the folder and nothing
    // was added to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(at("outside/dir")), fs::directory_iterator()), 1);
}

// A descriptor opened before the run keeps the inode alive, so what srm wrote
// before unlinking the name can be read back. The file spans several write
// chunks and has a hole between two data regions.
TEST_P(SrmLevel, OverwritesDataBeforeUnlinking)
{
    const std::string marker = "BRELLOW-SECRET!!";
    // The first region ends at 2097152 + 123 = 2097275 and the second runs from 4194304 to
    // 4195081, which leaves a hole of 2097029 bytes. The odd remainders make both regions end in
    // the middle of a block.
    constexpr off_t kFirstEnd = (2 << 20) + 123;
    constexpr off_t kSecondStart = 4 << 20;
    constexpr off_t kSize = kSecondStart + 777;
    std::string first;
    // Whole 16-byte markers are added until the size is reached: 131080 of them give 2097280
    // bytes, and the resize cuts off the last 5.
    while (first.size() < static_cast<std::size_t>(kFirstEnd))
        first += marker;
    first.resize(kFirstEnd);
    const std::string second = first.substr(0, kSize - kSecondStart);
    {
        const int fd = ::open(at("secret").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), kFirstEnd);
        // Writing beyond the end leaves the gap unwritten, and it reads as zeros. The second
        // region holds 777 bytes of the same marker text.
        ASSERT_EQ(::pwrite(fd, second.data(), second.size(), kSecondStart), kSize - kSecondStart);
        ::close(fd);
    }
    // Has to be opened before the run, because afterwards there is no name left to open. O_CLOEXEC
    // keeps srm from inheriting it.
    const UniqueFd kept(::open(at("secret").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(kept.valid());

    const RunResult run = removeAsCallersDo({arg("secret")});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(present(at("secret")));
    struct stat st {};
    ASSERT_EQ(::fstat(kept.get(), &st), 0);
    // No name is left for the inode, so the file was unlinked and not merely renamed.
    EXPECT_EQ(st.st_nlink, 0u);
    // The size must be unchanged: a truncated file would hide from the check below what happened
    // to the old blocks.
    ASSERT_EQ(st.st_size, kSize);
    std::string after(static_cast<std::size_t>(kSize), '\0');
    ASSERT_EQ(::pread(kept.get(), after.data(), after.size(), 0), kSize);
    // Searches the whole file, hole included, for the text without its exclamation marks, so even
    // a marker that lost its end is found.
    EXPECT_EQ(after.find("BRELLOW-SECRET"), std::string::npos);
    // The region behind the hole must not read as zeros either, so overwriting has to go on past
    // the first gap.
    EXPECT_NE(after.substr(kSecondStart), std::string(kSize - kSecondStart, '\0'));
    // Every level ends with random data.
    const std::set<char> distinct(after.begin(), after.begin() + kFirstEnd);
    // Some two million random bytes should show practically all 256 values; a fixed or short
    // repeating pattern has far fewer. The margin of six keeps the check from being brittle.
    EXPECT_GE(distinct.size(), 250u);
}

// Other hard links are names the user never asked to remove: their data must
// survive, whether the linked file is named or lies inside a named folder.
TEST_P(SrmLevel, HardLinkedFilesAreOnlyUnlinked)
{
    fs::create_directories(at("snapshot"));
    fs::create_directories(at("tree/sub"));
    writeFile(at("linked"), "backup copy");
    writeFile(at("tree/sub/linked"), "backup copy inside");
    writeFile(at("tree/alone"), "wiped");
    // Both names now share one inode, so overwriting through the named path would change what the
    // snapshot reads.
    fs::create_hard_link(at("linked"), at("snapshot/one"));
    fs::create_hard_link(at("tree/sub/linked"), at("snapshot/two"));

    // Covers both ways to a linked file: "linked" is named directly, tree/sub/linked is met while
    // walking the tree. tree/alone has a single name and stands beside them.
    const RunResult run = removeAsCallersDo({arg("linked"), arg("tree")});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(present(at("linked")));
    EXPECT_FALSE(present(at("tree")));
    EXPECT_EQ(readFile(at("snapshot/one")), "backup copy");
    EXPECT_EQ(readFile(at("snapshot/two")), "backup copy inside");
}

// The lambda turns the case name into the end of the test name, as in
// Levels/SrmLevel.RemovesFilesAndTrees/DoD7. GoogleTest wants such names unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Levels, SrmLevel,
                         ::testing::Values(LevelCase {"Random1", {"-s"}}, LevelCase {"DoD7", {"-m"}},
                                           LevelCase {"Gutmann35", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(SrmTest, PassCountFollowsLevelAndDoDWinsOverRandom)
{
    struct Case {
        std::vector<std::string> options;
        int passes;
    };
    // Both orders and both grouped spellings are listed, so neither "the last option wins" nor
    // "the first wins" could pass.
    const Case cases[] = {
        {{"-s"}, 1}, {{"-m"}, 7}, {{}, 35}, {{"-s", "-m"}, 7}, {{"-m", "-s"}, 7}, {{"-ms"}, 7}, {{"-sm"}, 7},
    };
    for (const Case& c : cases) {
        const std::string label = ::testing::PrintToString(c.options);
        // Written anew in each round, since the run before removed it.
        writeFile(at("file"), "data");
        const RunResult run = runSrm(concat(concat({"-v"}, c.options), {arg("file")}));
        EXPECT_EQ(run.status, 0) << label << run.err;
        // For 7 passes this looks for "pass 7/7 ", which shows that the last pass was reached; the
        // check for "pass 8/" below shows that none followed. -v makes srm print these lines.
        const std::string last = "pass " + std::to_string(c.passes) + "/" + std::to_string(c.passes) + " ";
        EXPECT_NE(run.out.find(last), std::string::npos) << label << run.out;
        EXPECT_EQ(run.out.find("pass " + std::to_string(c.passes + 1) + "/"), std::string::npos) << label;
        EXPECT_FALSE(present(at("file"))) << label;
    }
}

TEST_F(SrmTest, MissingPathsFailOnlyWithoutForce)
{
    struct Case {
        std::vector<std::string> options;
        std::string missing;
        int status;
        bool message;
    };
    // The third path goes through a plain file, which the system reports as "not a directory"
    // instead of "no such file". Under -f it counts as missing all the same.
    const Case cases[] = {
        {{"-f"}, "nothing", 0, false},
        {{"-rf"}, "no-folder/nothing", 0, false},
        {{"-f"}, "existing/below-a-file", 0, false},
        {{}, "nothing", 1, true},
        {{"-r"}, "no-folder/nothing", 1, true},
    };
    for (const Case& c : cases) {
        const std::string label = ::testing::PrintToString(c.options) + " " + c.missing;
        writeFile(at("existing"), "gone either way");
        // The missing path comes first, so a run that stopped at the first error would leave
        // "existing" behind.
        const RunResult run = runSrm(concat(c.options, {arg(c.missing), arg("existing")}));
        EXPECT_EQ(run.status, c.status) << label;
        // The whole error text is compared, so a second message would fail the test too.
        if (c.message)
            EXPECT_EQ(run.err, "srm: " + arg(c.missing) + ": No such file or directory\n") << label;
        else
            EXPECT_EQ(run.err, "") << label;
        EXPECT_FALSE(present(at("existing"))) << label << ": later paths are still removed";
    }
}

TEST_F(SrmTest, FolderWithoutRecursiveIsRefusedAndKept)
{
    fs::create_directories(at("folder"));
    writeFile(at("folder/inside"), "stays");
    writeFile(at("file"), "goes");

    // -f alone must not stand in for -r. The folder is named first to show that its refusal does
    // not stop the file after it.
    const RunResult run = runSrm({"-f", arg("folder"), arg("file")});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "srm: " + arg("folder") + ": is a directory\n");
    EXPECT_EQ(readFile(at("folder/inside")), "stays");
    EXPECT_FALSE(present(at("file")));
}

TEST_F(SrmTest, DotAndDotDotAreRefused)
{
    fs::create_directories(at("folder"));
    writeFile(at("folder/inside"), "stays");
    // "folder/.." leads to the test's own root, so a missing refusal would wipe everything here.
    // The last form checks that a trailing slash does not disguise the dot.
    for (const char* name : {"folder/.", "folder/..", "folder/./"}) {
        const RunResult run = runSrm({"-rf", arg(name)});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("refusing"), std::string::npos) << name;
        EXPECT_EQ(readFile(at("folder/inside")), "stays") << name;
    }
}

// A fifo, a socket or a device is refused without ever being opened (a
// blocking open of a fifo would hang srm, a device open acts on hardware),
// whether named or met inside a folder; everything else still goes. Opens
// are watched with inotify, which sees any open of the node itself.
TEST_F(SrmTest, SpecialFilesAreRefusedWithoutBeingOpened)
{
    // The kind is the wording srm uses in its message, since the expected line is put together
    // from it.
    struct Special {
        const char* name;
        const char* kind;
    };
    std::vector<Special> specials;
    // Only nodes that could be made enter the list, so the later checks adapt to what the machine
    // allows; a failure prints a note and does not fail the test.
    const auto make = [&](const char* name, const char* kind, mode_t type, dev_t device) {
        if (::mknod(at(name).c_str(), type | 0666, device) == 0)
            specials.push_back({name, kind});
        else // devices need root and a file system that allows them
            std::printf("note: no %s in this test: mknod: %s\n", kind, std::strerror(errno));
    };
    fs::create_directories(at("tree/sub"));
    writeFile(at("tree/sub/plain"), "goes");
    make("top.fifo", "fifo", S_IFIFO, 0);
    make("tree/sub/fifo", "fifo", S_IFIFO, 0);
    make("tree/null", "character device", S_IFCHR, ::makedev(1, 3));
    make("tree/sub/loop", "block device", S_IFBLK, ::makedev(7, 0));
    {
        // bind creates the socket's node, and the node stays after the descriptor closes at the
        // end of this block.
        const UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string socketPath = arg("tree/socket");
        // Strictly less, so one zero byte is left after the path; the structure was zeroed above
        // and copy adds no terminator.
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        socketPath.copy(address.sun_path, socketPath.size());
        ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        specials.push_back({"tree/socket", "socket"});
    }
    // The watches are set after all nodes exist and before srm starts, so only what happens during
    // the run is recorded. IN_NONBLOCK is needed for the read at the end, which would otherwise
    // wait forever when there are no events.
    const UniqueFd watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch.valid());
    for (const Special& special : specials)
        ASSERT_GE(::inotify_add_watch(watch.get(), at(special.name).c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY), 0);

    const RunResult run = runSrm({"-r", "-f", "-s", arg("top.fifo"), arg("tree")});

    EXPECT_EQ(run.status, 1);
    for (const Special& special : specials) {
        EXPECT_TRUE(present(at(special.name))) << special.name;
        const std::string line = "srm: " + arg(special.name) + ": is a " + special.kind + "; not removed\n";
        EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
    char events[4096];
    // An empty queue makes the read fail at once, which is the good outcome here; any number of
    // bytes means that a node was opened, read or written.
    EXPECT_LT(::read(watch.get(), events, sizeof events), 0) << "a special file was opened";
    EXPECT_FALSE(present(at("tree/sub/plain")));
}

TEST_F(SrmTest, UsageErrorsExitTwoAndRemoveNothing)
{
    // In "-rfq" only the last letter is unknown: the whole group must be checked before anything
    // is removed on the strength of -r and -f.
    const std::vector<std::string> cases[] = {{"-x"}, {"-rfq"}, {"--bogus"}, {}};
    for (const auto& options : cases) {
        const std::string label = ::testing::PrintToString(options);
        writeFile(at("file"), "stays");
        // With no path at all, the missing operand is the error.
        const auto args = options.empty() ? options : concat(options, {arg("file")});
        const RunResult run = runSrm(args);
        EXPECT_EQ(run.status, 2) << label;
        EXPECT_NE(run.err.find("usage: srm"), std::string::npos) << label << run.err;
        EXPECT_EQ(readFile(at("file")), "stays") << label;
    }
    // With -f a missing operand is no usage error, unlike the empty argument list above.
    EXPECT_EQ(runSrm({"-f"}).status, 0) << "-f without paths has nothing to do";
}

TEST_F(SrmTest, CombinedOptionsAndDoubleDash)
{
    fs::create_directories(at("tree/sub"));
    writeFile(at("tree/sub/file"), "x");
    const std::string dashName = "-looks-like-an-option";
    writeFile(at(dashName), "x");

    EXPECT_EQ(runSrm({"-rfs", arg("tree")}).status, 0);
    EXPECT_FALSE(present(at("tree")));

    // The bare name is passed with tmp_ as the working folder, because arg() would give a path
    // beginning with "/" that cannot look like an option. Without "--" it is a usage error and the
    // file stays.
    EXPECT_EQ(runSrm({"-s", dashName}, nullptr, tmp_.path()).status, 2);
    EXPECT_TRUE(present(at(dashName)));
    EXPECT_EQ(runSrm({"-s", "--", dashName}, nullptr, tmp_.path()).status, 0);
    EXPECT_FALSE(present(at(dashName)));
}

TEST_F(SrmTest, ReadOnlyEntriesAreRemoved)
{
    fs::create_directories(at("tree/locked"));
    writeFile(at("readonly.bin"), "secret");
    writeFile(at("tree/readonly.bin"), "secret");
    writeFile(at("tree/locked/file"), "secret");
    const Account account = testAccount();
    // Includes tmp_ itself: removing an entry needs write permission on the folder that holds it,
    // here for readonly.bin and tree.
    chownTree(tmp_.path(), account);
    ::chmod(at("readonly.bin").c_str(), 0400);
    ::chmod(at("tree/readonly.bin").c_str(), 0400);
    ::chmod(at("tree/locked").c_str(), 0000);
    ::chmod(at("tree").c_str(), 0555);

    // To get through, srm has to open up what it was told to remove: tree (0555) forbids unlinking
    // inside it, and tree/locked (0000) cannot even be listed. The account may change these modes
    // because it owns the entries.
    const RunResult run = runSrm({"-r", "-f", "-s", arg("readonly.bin"), arg("tree")}, &account);

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(present(at("readonly.bin")));
    EXPECT_FALSE(present(at("tree")));
}

TEST_F(SrmTest, FileThatCannotBeUnlinkedIsLeftIntact)
{
    fs::create_directories(at("sealed"));
    writeFile(at("sealed/file"), "precious");
    const Account account = testAccount();
    chownTree(tmp_.path(), account);
    ::chmod(at("sealed").c_str(), 0555);

    // Only the file is named, so srm may not loosen the mode of its folder, as it does for folders
    // inside a tree it removes. Without write permission on "sealed" the unlink is refused.
    const RunResult run = runSrm({"-r", "-f", "-s", arg("sealed/file")}, &account);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "srm: " + arg("sealed/file") + ": Permission denied\n");
    // The content must be whole, so srm has to find out that the name cannot be removed before it
    // overwrites the first byte.
    EXPECT_EQ(readFile(at("sealed/file")), "precious");
}

} // namespace
