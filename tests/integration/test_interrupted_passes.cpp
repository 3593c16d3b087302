// The real brellowd, 7za and srm when a pass is killed and the helper started
// again, when two helpers work on one Trash, when an item is still being
// written, when the Trash's file system is full, and when an item holds a
// named pipe: the Trash is left as one finished pass would leave it.

#include "HelperFixture.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <thread>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

constexpr auto kLongWait = std::chrono::milliseconds(120000);
const std::string kInfoDate = "2026-01-02T03:04:05";

// 7za's "x" into a fresh folder; false when the archive does not test whole.
bool extractWhole(const fs::path& archive, const fs::path& into)
{
    fs::create_directories(into);
    // 7za reads archive names as wildcards; a plain copy's name is safe.
    const fs::path plain = into.parent_path() / (into.filename().string() + ".zip");
    fs::copy_file(archive, plain);
    const std::string command = "7za t '" + plain.string() + "' >/dev/null 2>&1 && 7za x -y -o'" + into.string() +
                                "' '" + plain.string() + "' >/dev/null 2>&1";
    const bool whole = std::system(command.c_str()) == 0;
    fs::remove(plain);
    return whole;
}

// The content of an item as this test compares it: a file's bytes, or a
// folder's file names and bytes.
std::string contentOf(const fs::path& path)
{
    if (!fs::is_directory(fs::symlink_status(path)))
        return readFile(path);
    std::string content;
    for (const auto& name : names(path))
        content += name + "=" + readFile(path / name) + "\n";
    return content;
}

class Interrupted : public Helper {
protected:
    // Trashes an item with its trash info, as a file manager does; both an
    // hour old.
    void trash(const std::string& name, const std::string& content)
    {
        writeFile(mHome.trashFiles() / name, content);
        mItems[name] = content;
        writeInfo(name);
    }
    void trashFolder(const std::string& name, const std::map<std::string, std::string>& files)
    {
        fs::create_directory(mHome.trashFiles() / name);
        for (const auto& [file, content] : files)
            writeFile(mHome.trashFiles() / name / file, content);
        setAge(mHome.trashFiles() / name, std::chrono::hours(1));
        mItems[name] = contentOf(mHome.trashFiles() / name);
        writeInfo(name);
    }
    void trashLarge(const std::string& name, int megabytes)
    {
        writeRandomFile(mHome.trashFiles() / name, megabytes);
        mItems[name] = readFile(mHome.trashFiles() / name);
        writeInfo(name);
    }
    void writeInfo(const std::string& name)
    {
        writeFile(mHome.trashInfo() / (name + ".trashinfo"),
                  "[Trash Info]\nPath=/home/u/" + name + "\nDeletionDate=" + kInfoDate + "\n");
    }

    bool appeared(const std::function<bool(const std::string&)>& matches)
    {
        return spinUntil(
            [&] {
                for (const auto& name : names(mHome.trashFiles()))
                    if (matches(name))
                        return true;
                return false;
            },
            kLongWait);
    }

    void compactAndWait()
    {
        mRecorder.clear();
        send(notify::kCompactNow);
        ASSERT_TRUE(waitForReport(kReady, 1, kLongWait)) << mHelper->standardError();
    }

    // The Trash as one finished pass leaves it: every item either still in
    // files/ or inside exactly one archive that tests whole and holds it
    // unchanged; nothing else in files/; every entry with its trash info and
    // no info without its entry.
    void expectTrashWhole()
    {
        std::map<std::string, int> found;
        int extracted = 0;
        for (const auto& name : names(mHome.trashFiles())) {
            SCOPED_TRACE(name);
            EXPECT_NE(name[0], '.') << "a hidden entry is left";
            EXPECT_TRUE(fs::exists(mHome.trashInfo() / (name + ".trashinfo"))) << "no trash info";
            if (mItems.count(name)) {
                ++found[name];
                EXPECT_EQ(contentOf(mHome.trashFiles() / name), mItems[name]);
                continue;
            }
            ASSERT_TRUE(name.ends_with(".zip")) << "an entry nobody trashed";
            const fs::path into = mHome.home() / ("extracted-" + std::to_string(++extracted));
            ASSERT_TRUE(extractWhole(mHome.trashFiles() / name, into)) << "a partial archive";
            const auto held = names(into);
            ASSERT_EQ(held.size(), 1u);
            ASSERT_EQ(mItems.count(held[0]), 1u) << held[0];
            ++found[held[0]];
            EXPECT_EQ(contentOf(into / held[0]), mItems[held[0]]);
            fs::remove_all(into);
        }
        for (const auto& [item, content] : mItems)
            EXPECT_EQ(found[item], 1) << item << " is lost or held twice";
        for (const auto& info : names(mHome.trashInfo())) {
            ASSERT_TRUE(info.ends_with(".trashinfo")) << info;
            EXPECT_TRUE(fs::exists(fs::symlink_status(mHome.trashFiles() / info.substr(0, info.size() - 10))))
                << "info without its entry: " << info;
        }
    }

    // Starts the helper with a removal tool held at its gate (secure removal
    // must be set), asks for a pass and kills the helper's process group once
    // the first removal has started.
    void killAtTheFirstRemoval(const std::string& program)
    {
        const fs::path reached = mHome.home() / "srm-reached";
        const fs::path srm = fs::path(program).parent_path() / "srm";
        fs::remove(srm);
        writeFile(srm, "#!/bin/sh\ntouch '" + reached.string() + "'\nexec sleep 120\n");
        ::chmod(srm.c_str(), 0755);
        startHelper(program, true);
        send(notify::kCompactNow);
        ASSERT_TRUE(spinUntil([&] { return fs::exists(reached); }, kLongWait)) << mHelper->standardError();
        const pid_t pid = static_cast<pid_t>(mHelper->pid());
        ASSERT_EQ(::kill(-pid, SIGKILL), 0);
        ASSERT_TRUE(mHelper->waitForExit());
    }
    // Starts the helper again with the real removal tool and waits for a pass.
    void restartWithTheRealRemovalTool(const std::string& program)
    {
        const fs::path srm = fs::path(program).parent_path() / "srm";
        fs::remove(srm);
        fs::create_symlink(BRELLOW_RESOURCE_DIR "/srm", srm);
        mRecorder.clear();
        startHelper(program, true, true);
        compactAndWait();
    }

    std::map<std::string, std::string> mItems;
};

enum class KillPoint { ArchiverRuns, RightAfterStartRemove, DuringSecureRemoval };
enum class Victim { HelperAlone, ProcessGroup };

struct KillCase {
    KillPoint point;
    Victim victim;
};

std::string describe(const KillCase& kill)
{
    const char* point[] = {"ArchiverRuns", "RightAfterStartRemove", "DuringSecureRemoval"};
    const char* victim[] = {"HelperAlone", "ProcessGroup"};
    return std::string(point[int(kill.point)]) + "_" + victim[int(kill.victim)];
}

void PrintTo(const KillCase& kill, std::ostream* out)
{
    *out << describe(kill);
}

std::string caseName(const ::testing::TestParamInfo<KillCase>& info)
{
    return describe(info.param);
}

class KilledPass : public Interrupted, public ::testing::WithParamInterface<KillCase> {
protected:
    // Puts srm behind a gate in the helper's program folder: its removal of
    // big.bin stops (SIGSTOP) at its first sync, once the file has its hidden
    // name and has been overwritten. The tracer that stops it says so in its
    // log; its one child is the real srm.
    void gateSecureRemoval(const std::string& program)
    {
        const fs::path folder = fs::path(program).parent_path();
        mGatePid = mHome.home() / "srm-gate.pid";
        mGateLog = mHome.home() / "srm-gate.log";
        fs::remove(folder / "srm");
        const std::string srm = BRELLOW_RESOURCE_DIR "/srm";
        writeFile(folder / "srm", "#!/bin/sh\ncase \"$*\" in\n*/big.bin)\n    echo $$ > '" + mGatePid.string() +
                                      "'\n    exec strace -o '" + mGateLog.string() +
                                      "' -e trace=fdatasync -e inject=fdatasync:signal=SIGSTOP:when=1 " + srm +
                                      " \"$@\" ;;\nesac\nexec " + srm + " \"$@\"\n");
        ::chmod((folder / "srm").c_str(), 0755);
    }

    // The srm held at the gate, once it has stopped there; 0 before.
    pid_t stoppedSecureRemoval() const
    {
        const std::string gate = fs::exists(mGatePid) ? readFile(mGatePid) : std::string();
        if (gate.empty() || gate.back() != '\n' || !fs::exists(mGateLog) ||
            readFile(mGateLog).find("--- stopped by SIGSTOP ---") == std::string::npos)
            return 0;
        const std::string tracer = gate.substr(0, gate.size() - 1);
        std::ifstream children("/proc/" + tracer + "/task/" + tracer + "/children");
        pid_t srm = 0;
        return children >> srm ? srm : 0;
    }

    fs::path mGatePid;
    fs::path mGateLog;
};

} // namespace

TEST_P(KilledPass, RestartLeavesTheTrashWhole)
{
    REQUIRE_PRIVATE_TRASH();
    const KillCase kill = GetParam();
    const bool traced = std::system("strace -o /dev/null true 2>/dev/null") == 0;
    if (kill.point == KillPoint::DuringSecureRemoval && !traced)
        GTEST_SKIP() << "strace cannot trace here";
    if (kill.point == KillPoint::DuringSecureRemoval)
        storeSettings(R"({"mSecureDeleteCheckbox": true})");
    trashLarge("big.bin", 6);
    trash("a.txt", "alpha");
    trashFolder("notes dir", {{"one", "1"}, {"two", "2"}});
    const auto program = programCopy();
    if (kill.point == KillPoint::DuringSecureRemoval)
        gateSecureRemoval(program);
    startHelper(program, true);

    send(notify::kCompactNow);
    switch (kill.point) {
    case KillPoint::ArchiverRuns:
        ASSERT_TRUE(appeared([](const std::string& name) { return name.starts_with(".brellow-partial-"); }));
        break;
    case KillPoint::RightAfterStartRemove:
        ASSERT_TRUE(waitForReport(kStartRemove, 1, kLongWait)) << mHelper->standardError();
        break;
    case KillPoint::DuringSecureRemoval:
        ASSERT_TRUE(spinUntil([&] { return stoppedSecureRemoval() != 0; }, kLongWait)) << mHelper->standardError();
        EXPECT_TRUE(appeared([](const std::string& name) { return name.starts_with(".srm-"); }));
        break;
    }
    const pid_t srm = kill.point == KillPoint::DuringSecureRemoval ? stoppedSecureRemoval() : 0;
    const pid_t pid = static_cast<pid_t>(mHelper->pid());
    ASSERT_EQ(::kill(kill.victim == Victim::ProcessGroup ? -pid : pid, SIGKILL), 0);
    ASSERT_TRUE(mHelper->waitForExit());
    // srm dies with the helper that started it; the gate's tracer did, and
    // left it stopped.
    if (srm)
        ::kill(srm, SIGKILL);

    // Started again, the helper waits for what its predecessor left running,
    // then makes a full pass.
    mRecorder.clear();
    startHelper(program, true, true);
    compactAndWait();
    expectTrashWhole();
    EXPECT_TRUE(mHelper->isRunning());
}

INSTANTIATE_TEST_SUITE_P(Points, KilledPass,
                         ::testing::Values(KillCase {KillPoint::ArchiverRuns, Victim::HelperAlone},
                                           KillCase {KillPoint::ArchiverRuns, Victim::ProcessGroup},
                                           KillCase {KillPoint::RightAfterStartRemove, Victim::HelperAlone},
                                           KillCase {KillPoint::RightAfterStartRemove, Victim::ProcessGroup},
                                           KillCase {KillPoint::DuringSecureRemoval, Victim::HelperAlone},
                                           KillCase {KillPoint::DuringSecureRemoval, Victim::ProcessGroup}),
                         caseName);

// The session ends while a batch is committed (srm at work on an original,
// held at a gate): the commit finishes, the pass stops as on a cancel, the
// helper ends with status 0, and the Trash is whole.
TEST_F(Interrupted, ATerminationSignalLetsTheCommitFinish)
{
    REQUIRE_PRIVATE_TRASH();
    storeSettings(R"({"mSecureDeleteCheckbox": true})");
    trash("a.txt", "alpha");
    trash("b.txt", "bravo");
    trashFolder("notes dir", {{"one", "1"}});
    const auto program = programCopy();
    const fs::path folder = fs::path(program).parent_path();
    const fs::path started = mHome.home() / "started";
    const fs::path gate = mHome.home() / "gate";
    fs::remove(folder / "srm");
    writeFile(folder / "srm", "#!/bin/sh\ntouch '" + started.string() + "'\nwhile [ ! -e '" + gate.string() +
                                  "' ]; do sleep 0.01; done\nexec " BRELLOW_RESOURCE_DIR "/srm \"$@\"\n");
    ::chmod((folder / "srm").c_str(), 0755);
    startHelper(program);

    send(notify::kCompactNow);
    ASSERT_TRUE(spinUntil([&] { return fs::exists(started); }, kLongWait)) << mHelper->standardError();
    ASSERT_EQ(::kill(static_cast<pid_t>(mHelper->pid()), SIGTERM), 0);
    ASSERT_TRUE(spinUntil([&] {
        return mHelper->standardError().find("Brellow Helper received SIGTERM") != std::string::npos;
    })) << mHelper->standardError();
    writeFile(gate, "");
    ASSERT_TRUE(mHelper->waitForExit(kLongWait)) << mHelper->standardError();
    EXPECT_EQ(mHelper->exitCode(), 0);
    EXPECT_TRUE(waitForReport(kReady)) << "the pass ends as it always does";
    expectTrashWhole();
}

TEST_F(Interrupted, TwoHelpersPackEachItemOnce)
{
    REQUIRE_PRIVATE_TRASH();
    trashLarge("thesis.bin", 2);
    trash("a.txt", "alpha");
    trash("b.txt", "bravo");
    trashFolder("c", {{"inner", "charlie"}});
    startHelper();
    ChildProgram second(BRELLOW_RESOURCE_DIR "/brellowd", {}, mHome.environment(mBus.address()));
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(waitForReport(kReady)) << second.standardError();

    // Both hear the one command.
    compactAndWait();
    ASSERT_TRUE(waitForReport(kReady, 2, kLongWait)) << second.standardError();
    expectTrashWhole();
    EXPECT_EQ(names(mHome.trashFiles()),
              (std::vector<std::string> {"a.txt.zip", "b.txt.zip", "c.zip", "thesis.bin.zip"}));
    const std::string logs = mHelper->standardError() + second.standardError();
    for (const auto& [item, content] : mItems) {
        const std::string line = "Successfully compacted trash item named: " + (mHome.trashFiles() / item).string();
        const auto first = logs.find(line);
        EXPECT_NE(first, std::string::npos) << item;
        EXPECT_EQ(logs.find(line, first + 1), std::string::npos) << item << " was packed twice";
    }
}

// The pass lock lies in one place whatever XDG_RUNTIME_DIR says: a helper
// started without it (a login shell, a cron job) and one started with it
// still pass one at a time.
TEST_F(Interrupted, HelpersWithAndWithoutARuntimeFolderPassOneAtATime)
{
    REQUIRE_PRIVATE_TRASH();
    trash("a.txt", "alpha");
    const fs::path gates = mHome.home() / "gates";
    fs::create_directories(gates);
    const std::string program =
        programCopy("touch '" + (gates / "reached").string() + "'\nwhile [ ! -e '" + (gates / "gate").string() +
                    "' ]; do sleep 0.05; done\n"
                    "exec /usr/bin/7za \"$@\"\n");
    startHelper(program);
    QProcessEnvironment withoutRuntime = mHome.environment(mBus.address());
    withoutRuntime.remove("XDG_RUNTIME_DIR");
    ChildProgram second(program, {}, withoutRuntime);
    ASSERT_TRUE(second.start());
    ASSERT_TRUE(waitForReport(kReady)) << second.standardError();

    // Both hear the one command; one pass packs while the other waits.
    mRecorder.clear();
    send(notify::kCompactNow);
    ASSERT_TRUE(spinUntil([&] { return fs::exists(gates / "reached"); }, kLongWait)) << mHelper->standardError();
    const std::string waiting = "Waiting for another compaction pass to finish\n";
    ASSERT_TRUE(spinUntil([&] {
        return mHelper->standardError().find(waiting) != std::string::npos ||
               second.standardError().find(waiting) != std::string::npos;
    })) << mHelper->standardError()
        << second.standardError();
    writeFile(gates / "gate", "");
    ASSERT_TRUE(waitForReport(kReady, 2, kLongWait)) << mHelper->standardError() << second.standardError();
    expectTrashWhole();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"a.txt.zip"});
}

// The removal journal lives in the state folder, which cleaners leave alone:
// a pass killed during its removals is finished by the next one even when
// the cache folder was emptied meanwhile.
TEST_F(Interrupted, TheRemovalJournalOutlivesAnEmptiedCache)
{
    REQUIRE_PRIVATE_TRASH();
    storeSettings(R"({"mSecureDeleteCheckbox": true})");
    trash("a.txt", "alpha");
    const auto program = programCopy();
    killAtTheFirstRemoval(program);
    if (HasFatalFailure())
        return;

    fs::remove_all(mHome.cacheHome());
    fs::create_directories(mHome.cacheHome());
    restartWithTheRealRemovalTool(program);
    expectTrashWhole();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"a.txt.zip"});
    EXPECT_NE(mHelper->standardError().find("Finishing the interrupted removal of trash item named: " +
                                            (mHome.trashFiles() / "a.txt").string()),
              std::string::npos)
        << mHelper->standardError();
}

namespace {

// Counts the archiver's runs; the first run to find GATE_AT or more counted
// says so and waits for the gate file, then runs the real 7za. (Several
// archivers run at once: two may count before either reads the count, so
// "or more", and mkdir lets exactly one of them hold.)
std::string gatedArchiver(const fs::path& folder, int gateAt)
{
    const std::string count = (folder / "runs").string();
    return "echo x >> '" + count +
           "'\n"
           "if [ \"$(wc -l < '" +
           count + "')\" -ge " + std::to_string(gateAt) + " ] && mkdir '" + (folder / "held").string() +
           "' 2>/dev/null; then\n"
           "  touch '" +
           (folder / "reached").string() +
           "'\n"
           "  while [ ! -e '" +
           (folder / "gate").string() +
           "' ]; do sleep 0.05; done\n"
           "fi\n"
           "exec /usr/bin/7za \"$@\"\n";
}

} // namespace

TEST_F(Interrupted, ItemWrittenDuringThePassIsKept)
{
    REQUIRE_PRIVATE_TRASH();
    const fs::path item = mHome.trashFiles() / "copying.bin";
    writeRandomFile(item, 4);
    writeInfo("copying.bin");
    const fs::path gates = mHome.home() / "gates";
    fs::create_directories(gates);
    startHelper(programCopy(gatedArchiver(gates, 1)));

    send(notify::kCompactNow);
    // The item's snapshot is taken once the archiver has started.
    ASSERT_TRUE(spinUntil([&] { return fs::exists(gates / "reached"); }, kLongWait)) << mHelper->standardError();
    // A file manager goes on copying into the item while the archiver reads
    // it: a first piece before the archiver goes on, more while it works.
    std::ofstream out(item, std::ios::binary | std::ios::app);
    const auto append = [&] { out << std::string(4096, 'x') << std::flush; };
    append();
    writeFile(gates / "gate", "");
    std::atomic<bool> stop {false};
    std::thread writer([&] {
        while (!stop) {
            append();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool ready = waitForReport(kReady, 1, kLongWait);
    stop = true;
    writer.join();
    ASSERT_TRUE(ready) << mHelper->standardError();

    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"copying.bin"});
    EXPECT_EQ(names(mHome.trashInfo()), std::vector<std::string> {"copying.bin.trashinfo"});
    EXPECT_GT(fs::file_size(item), 4u << 20);
    EXPECT_NE(mHelper->standardError().find("Trash item named: " + item.string() +
                                            " changed while being compacted; it waits for the next pass"),
              std::string::npos)
        << mHelper->standardError();
}

TEST_F(Interrupted, FullFileSystemKeepsTheItemAndSaysSo)
{
    REQUIRE_PRIVATE_TRASH();
    if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0)
        GTEST_SKIP() << "no private mount namespace can be made here (unshare needs root or user namespaces)";
    // The item is made outside and copied onto a small tmpfs mounted over the
    // Trash in the helper's own mount namespace: 6 MB of random bytes on 8 MB.
    const fs::path source = mHome.home() / "big.bin";
    writeRandomFile(source, 6);
    const fs::path info = mHome.home() / "big.bin.trashinfo";
    writeFile(info, "[Trash Info]\nPath=/home/u/big.bin\nDeletionDate=" + kInfoDate + "\n");
    const std::string trashDir = mHome.trashDir().string();
    mHelper = std::make_unique<ChildProgram>(
        "/usr/bin/unshare",
        std::vector<std::string> {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                  "mount -t tmpfs -o size=8m tmpfs \"$1\" && mkdir \"$1/files\" \"$1/info\" && "
                                  "cp -p \"$2\" \"$1/files/\" && cp -p \"$3\" \"$1/info/\" && exec \"$4\"",
                                  "sh", trashDir, source.string(), info.string(), BRELLOW_RESOURCE_DIR "/brellowd"},
        mHome.environment(mBus.address()));
    ASSERT_TRUE(mHelper->start());
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();

    compactAndWait();
    // The helper's view of the Trash, in its own mount namespace.
    const fs::path view = "/proc/" + std::to_string(mHelper->pid()) + "/root" + trashDir;
    EXPECT_EQ(names(view / "files"), std::vector<std::string> {"big.bin"});
    EXPECT_EQ(names(view / "info"), std::vector<std::string> {"big.bin.trashinfo"});
    EXPECT_EQ(readFile(view / "files/big.bin"), readFile(source));
    const std::string line = "Could not compact trash item named: " + trashDir + "/files/big.bin (" +
                             BRELLOW_RESOURCE_DIR "/7za: exit status ";
    EXPECT_NE(mHelper->standardError().find(line), std::string::npos) << mHelper->standardError();
}

TEST_F(Interrupted, NamedPipeIsNeverReadAndCancelAndQuitStillWork)
{
    REQUIRE_PRIVATE_TRASH();
    trashFolder("pipes", {{"file", "f"}});
    ASSERT_EQ(::mkfifo((mHome.trashFiles() / "pipes/fifo").c_str(), 0600), 0);
    setAge(mHome.trashFiles() / "pipes", std::chrono::hours(1));
    mItems.erase("pipes");
    trash("other", "o");
    // The real 7za, held at a gate while the file `hold` exists.
    const fs::path gates = mHome.home() / "gates";
    fs::create_directories(gates);
    startHelper(programCopy("if [ -e '" + (gates / "hold").string() +
                            "' ]; then\n"
                            "  touch '" +
                            (gates / "reached").string() +
                            "'\n"
                            "  while [ ! -e '" +
                            (gates / "gate").string() +
                            "' ]; do sleep 0.05; done\n"
                            "fi\n"
                            "exec /usr/bin/7za \"$@\"\n"));

    compactAndWait();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"other.zip", "pipes"}));
    EXPECT_TRUE(fs::is_fifo(mHome.trashFiles() / "pipes/fifo"));
    const std::string line = "Trash item named: " + (mHome.trashFiles() / "pipes").string() +
                             " is or holds a special file (" + (mHome.trashFiles() / "pipes/fifo").string() +
                             "); it is left in place";
    EXPECT_NE(mHelper->standardError().find(line), std::string::npos) << mHelper->standardError();

    // With the pipe still there, a cancel ends the archiver of a large item ...
    trashLarge("large", 16);
    writeFile(gates / "hold", "");
    send(notify::kCompactNow);
    ASSERT_TRUE(spinUntil([&] { return fs::exists(gates / "reached"); }, kLongWait)) << mHelper->standardError();
    mRecorder.clear();
    send(notify::kCancel);
    ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"large", "other.zip", "pipes"}));

    // ... and a quit during the next pass ends the helper once the pass is done.
    fs::remove(gates / "reached");
    send(notify::kCompactNow);
    ASSERT_TRUE(spinUntil([&] { return fs::exists(gates / "reached"); }, kLongWait)) << mHelper->standardError();
    send(notify::kQuit);
    // The quit is logged as it is handled, with the archiver still at its gate.
    ASSERT_TRUE(spinUntil([&] {
        return mHelper->standardError().find("Notification Received name: ComOstrellaBrellowQuitNotification") !=
               std::string::npos;
    })) << mHelper->standardError();
    writeFile(gates / "gate", "");
    ASSERT_TRUE(mHelper->waitForExit(kLongWait)) << mHelper->standardError();
    EXPECT_EQ(mHelper->exitCode(), 0);
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"large.zip", "other.zip", "pipes"}))
        << mHelper->standardError();
}

int main(int argc, char** argv)
{
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// --- durability before removal, in batches ---

namespace {

// The helper under strace, which records the system calls that make data
// durable, move archives into place, remove files and start programs.
class Traced : public Interrupted {
protected:
    // moreCalls: further calls to record (",pwrite64"); with them, each
    // descriptor is shown with its path. options: more options for strace (a
    // path to trace alone, a fault to inject).
    void startTraced(const std::string& standIn, const std::string& moreCalls = {},
                     const std::vector<std::string>& options = {})
    {
        if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
            GTEST_SKIP() << "strace cannot trace here";
        const std::string program = programCopy(standIn);
        mTrace = mHome.home() / "trace";
        std::vector<std::string> arguments {"-f",
                                            "-qq",
                                            "-s",
                                            "4096",
                                            "-o",
                                            mTrace.string(),
                                            "-e",
                                            "trace=fsync,fdatasync,syncfs,rename,renameat,renameat2,unlink,unlinkat,"
                                            "execve" +
                                                moreCalls};
        if (!moreCalls.empty())
            arguments.insert(arguments.begin(), "-y");
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(program);
        mHelper = std::make_unique<ChildProgram>("/usr/bin/strace", arguments, mHome.environment(mBus.address()));
        ASSERT_TRUE(mHelper->start()) << mHelper->error();
        ASSERT_TRUE(waitForReport(kEndRemove)) << mHelper->standardError();
        mRecorder.clear();
    }

    // The finished calls, in order: a call interrupted by another thread's is
    // taken at its "resumed" line, where it returned, and joined whole again
    // ("renameat(…, \"packed-archives\") = 0") wherever strace split it.
    std::vector<std::string> calls()
    {
        constexpr std::string_view kUnfinished = " <unfinished ...>";
        constexpr std::string_view kResumed = " resumed>";
        std::vector<std::string> finished;
        std::map<std::string, std::string> started; // by thread
        std::istringstream lines(readFile(mTrace));
        for (std::string line; std::getline(lines, line);) {
            const std::string thread = line.substr(0, line.find(' '));
            if (line.ends_with(kUnfinished)) {
                started[thread] = line.substr(0, line.size() - kUnfinished.size());
                continue;
            }
            const std::size_t resumed = line.find(kResumed);
            if (line.find("<... ") != std::string::npos && resumed != std::string::npos && started.count(thread)) {
                finished.push_back(started[thread] + line.substr(resumed + kResumed.size()));
                started.erase(thread);
                continue;
            }
            finished.push_back(line);
        }
        return finished;
    }

    static bool succeeded(const std::string& call) { return call.find(" = 0") != std::string::npos; }

    fs::path mTrace;
};

} // namespace

TEST_F(Traced, EveryRemovalFollowsASyncOfItsArchiveAndAQuitMidBatchKeepsTheTrashWhole)
{
    REQUIRE_PRIVATE_TRASH();
    for (int i = 1; i <= 6; ++i)
        trash("item" + std::to_string(i), "content " + std::to_string(i));
    trashFolder("folder", {{"one", "1"}, {"two", "2"}});
    const fs::path gates = mHome.home() / "gates";
    fs::create_directories(gates);
    startTraced(gatedArchiver(gates, 4));
    if (IsSkipped())
        return;

    // A quit while the batch is half packed: the helper ends when the pass does.
    send(notify::kCompactNow);
    ASSERT_TRUE(spinUntil([&] { return fs::exists(gates / "reached"); }, kLongWait)) << mHelper->standardError();
    send(notify::kQuit);
    writeFile(gates / "gate", "");
    ASSERT_TRUE(mHelper->waitForExit(kLongWait)) << mHelper->standardError();
    expectTrashWhole();

    // Each original goes only after a sync that came after its archive was
    // moved into place (which also follows its trash info).
    std::map<std::string, std::size_t> placed; // item name -> index of its archive's move
    std::vector<std::size_t> syncs;
    std::size_t removed = 0;
    const auto finished = calls();
    const std::string files = mHome.trashFiles().string() + "/";
    for (std::size_t at = 0; at < finished.size(); ++at) {
        const std::string& call = finished[at];
        if (call.find("syncfs(") != std::string::npos && succeeded(call))
            syncs.push_back(at);
        if (call.find("renameat2(") != std::string::npos && succeeded(call)) {
            for (const auto& [item, content] : mItems)
                if (call.find("\"" + files + item + ".zip\"") != std::string::npos)
                    placed[item] = at;
        }
        if (call.find("execve(\"/bin/rm\"") == std::string::npos)
            continue;
        for (const auto& [item, content] : mItems) {
            if (call.find("\"" + files + item + "\"]") == std::string::npos)
                continue;
            SCOPED_TRACE(item);
            ++removed;
            ASSERT_EQ(placed.count(item), 1u) << "removed before its archive was in place";
            EXPECT_TRUE(std::any_of(syncs.begin(), syncs.end(), [&](std::size_t sync) {
                return sync > placed[item] && sync < at;
            })) << "removed without a sync after its archive was moved into place";
        }
    }
    EXPECT_EQ(removed, mItems.size());
}

// The record of packed archives survives a power cut: written whole, it is
// synced before it takes its name and its folder after; appended to, it is
// synced once the pass is over.
TEST_F(Traced, TheRecordOfPackedArchivesIsSyncedBeforeItsNameAndAfterAPass)
{
    REQUIRE_PRIVATE_TRASH();
    trash("a.txt", "alpha");
    startTraced("", ",pwrite64");
    if (IsSkipped())
        return;
    compactAndWait();
    const fs::path record = mHome.stateHome() / "brellow/packed-archives";
    const std::string folder = record.parent_path().string();
    std::vector<std::string> finished;
    const auto any = [&](std::size_t from, std::size_t to, const std::string& call, const std::string& path) {
        for (std::size_t at = from; at < to; ++at) {
            if (finished[at].find(call + "(") != std::string::npos &&
                finished[at].find("</" + path.substr(1) + ">") != std::string::npos && succeeded(finished[at]))
                return true;
        }
        return false;
    };
    const auto lastAppend = [&]() -> std::optional<std::size_t> {
        for (std::size_t at = finished.size(); at-- > 0;) {
            if (finished[at].find("pwrite64(") != std::string::npos &&
                finished[at].find("</" + record.string().substr(1) + ">") != std::string::npos)
                return at;
        }
        return std::nullopt;
    };
    // The packed archive appended, then synced once the pass is over (after
    // its READY, on the watcher's thread).
    ASSERT_TRUE(spinUntil([&] {
        finished = calls();
        const auto appended = lastAppend();
        return appended && any(*appended + 1, finished.size(), "fdatasync", record.string());
    })) << readFile(mTrace);
    EXPECT_NE(readFile(record).find("a.txt.zip"), std::string::npos);
    send(notify::kQuit);
    ASSERT_TRUE(mHelper->waitForExit(kLongWait)) << mHelper->standardError();

    finished = calls();
    int renames = 0;
    for (std::size_t at = 0; at < finished.size(); ++at) {
        const std::string& call = finished[at];
        if (call.find("rename") == std::string::npos || call.find("\"packed-archives\")") == std::string::npos)
            continue;
        ++renames;
        const std::size_t quote = call.find('"');
        const std::string temporary = call.substr(quote + 1, call.find('"', quote + 1) - quote - 1);
        EXPECT_TRUE(any(0, at, "fsync", folder + "/" + temporary)) << "renamed unsynced: " << call;
        EXPECT_TRUE(any(at + 1, finished.size(), "fsync", folder)) << "its folder never synced: " << call;
    }
    EXPECT_GE(renames, 1);
}

TEST_F(Traced, ABatchOfItemsIsSyncedAndJournalledOnceNotPerItem)
{
    REQUIRE_PRIVATE_TRASH();
    constexpr int kItems = 200;
    for (int i = 1; i <= kItems; ++i)
        trash("item" + std::to_string(i), "x");
    // A stand-in that writes the archive at once.
    startTraced("for last; do :; done\n"
                "archive=\"\"\n"
                "for argument; do [ \"$argument\" = \"$last\" ] || archive=$argument; done\n"
                "echo packed > \"$archive\"\n");
    if (IsSkipped())
        return;
    compactAndWait();
    const auto packed = names(mHome.trashFiles());
    ASSERT_EQ(packed.size(), std::size_t(kItems));
    EXPECT_TRUE(
        std::all_of(packed.begin(), packed.end(), [](const std::string& name) { return name.ends_with(".zip"); }));

    int syncs = 0, journalWrites = 0, fsyncs = 0;
    for (const auto& call : calls()) {
        syncs += call.find("syncfs(") != std::string::npos;
        fsyncs += call.find("fsync(") != std::string::npos || call.find("fdatasync(") != std::string::npos;
        journalWrites +=
            call.find("rename") != std::string::npos && call.find("\"removal-in-progress\")") != std::string::npos;
    }
    // 64 items a batch at most, or two seconds of packing: a handful, more
    // on a slow machine, never one per item.
    EXPECT_GE(syncs, 1);
    EXPECT_LE(syncs, kItems / 8);
    EXPECT_GE(journalWrites, 1);
    EXPECT_LE(journalWrites, kItems / 8);
    EXPECT_LE(fsyncs, kItems / 8);
}

// Every archive is synced while it is still in the work folder: a power cut
// on a disk that writes names before data never leaves an archive under its
// name that does not hold its item.
TEST_F(Traced, NoArchiveTakesItsNameBeforeItsDataIsSynced)
{
    REQUIRE_PRIVATE_TRASH();
    for (int i = 1; i <= 4; ++i)
        trash("item" + std::to_string(i), "content " + std::to_string(i));
    trashLarge("big.bin", 2);
    startTraced("exec /usr/bin/7za \"$@\"\n");
    if (IsSkipped())
        return;
    compactAndWait();
    expectTrashWhole();

    const auto finished = calls();
    const std::string files = mHome.trashFiles().string() + "/";
    std::size_t named = 0;
    for (std::size_t at = 0; at < finished.size(); ++at) {
        const std::string& call = finished[at];
        if (call.find("renameat2(") == std::string::npos || !succeeded(call) ||
            call.find("/.brellow-partial-") == std::string::npos)
            continue;
        // renameat2(AT_FDCWD, "WORK", AT_FDCWD, "FINAL", ...): the archiver
        // that wrote WORK was started with its path.
        const auto from = call.find('"') + 1;
        const std::string work = call.substr(from, call.find('"', from) - from);
        SCOPED_TRACE(work);
        ++named;
        std::optional<std::size_t> started;
        for (std::size_t before = 0; before < at; ++before)
            if (finished[before].find("execve(") != std::string::npos &&
                finished[before].find("\"" + work + "\"") != std::string::npos)
                started = before;
        ASSERT_TRUE(started) << "no archiver wrote it";
        EXPECT_TRUE(std::any_of(finished.begin() + *started, finished.begin() + at, [](const std::string& sync) {
            return sync.find("syncfs(") != std::string::npos && succeeded(sync);
        })) << "its name came before a sync of its data";
    }
    EXPECT_EQ(named, mItems.size());
}

// An info whose removal after its item fails (a failing disk) is noted, and
// stays noted through later passes and batches until a pass can remove it:
// it never stays without its item.
TEST_F(Traced, AnInfoWhoseRemovalFailedIsRemovedByALaterPass)
{
    REQUIRE_PRIVATE_TRASH();
    // Trashed a moment ago: the clearing of old orphaned infos would not
    // take them.
    const auto trashNow = [&](const std::string& name, const std::string& content) {
        trash(name, content);
        fs::last_write_time(mHome.trashInfo() / (name + ".trashinfo"), fs::file_time_type::clock::now());
    };
    trashNow("note 2.txt", "two");
    // Every unlinkat in the info folder fails: the items' infos, once the
    // items are gone.
    startTraced("exec /usr/bin/7za \"$@\"\n", {},
                {"-P", mHome.trashInfo().string(), "-e", "inject=unlinkat:error=EIO"});
    if (IsSkipped())
        return;
    compactAndWait();
    EXPECT_EQ(names(mHome.trashFiles()), std::vector<std::string> {"note 2.txt.zip"});
    EXPECT_EQ(names(mHome.trashInfo()),
              (std::vector<std::string> {"note 2.txt.trashinfo", "note 2.txt.zip.trashinfo"}));
    const std::string item = (mHome.trashFiles() / "note 2.txt").string();
    EXPECT_NE(mHelper->standardError().find("The trash info of trash item named: " + item +
                                            " could not be removed; the next pass removes it"),
              std::string::npos)
        << mHelper->standardError();
    // The next pass cannot remove it either, and its own batch is noted beside it.
    trashNow("note 3.txt", "three");
    compactAndWait();
    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"note 2.txt.zip", "note 3.txt.zip"}));
    send(notify::kQuit);
    ASSERT_TRUE(mHelper->waitForExit(kLongWait));

    mRecorder.clear();
    startHelper(BRELLOW_RESOURCE_DIR "/brellowd");
    compactAndWait();
    expectTrashWhole();
    EXPECT_EQ(names(mHome.trashInfo()),
              (std::vector<std::string> {"note 2.txt.zip.trashinfo", "note 3.txt.zip.trashinfo"}));
}

// An earlier version's commit cut by a power cut left an empty archive with
// its info beside its item, and no note: the archive goes, the item is packed
// once. A file of the user's beside an item of the same name stays.
TEST_F(Interrupted, AnEmptyArchiveBesideItsOwnItemIsRemovedWithoutANote)
{
    REQUIRE_PRIVATE_TRASH();
    trashLarge("big.bin", 1);
    writeFile(mHome.trashFiles() / "big.bin.zip", "");
    writeFile(mHome.trashInfo() / "big.bin.zip.trashinfo",
              "[Trash Info]\nPath=/home/u/big.bin.zip\nDeletionDate=" + kInfoDate +
                  "\nX-Brellow-OriginalSize=" + std::to_string(1 << 20) + "\n");
    trash("letter", "dear");
    writeFile(mHome.trashFiles() / "letter.zip", "not an archive");
    writeFile(mHome.trashInfo() / "letter.zip.trashinfo",
              "[Trash Info]\nPath=/home/u/letter.zip\nDeletionDate=" + kInfoDate + "\n");
    startHelper(programCopy());
    compactAndWait();

    EXPECT_EQ(names(mHome.trashFiles()), (std::vector<std::string> {"big.bin.zip", "letter 1.zip", "letter.zip"}));
    EXPECT_EQ(readFile(mHome.trashFiles() / "letter.zip"), "not an archive");
    const fs::path into = mHome.home() / "extracted";
    ASSERT_TRUE(extractWhole(mHome.trashFiles() / "big.bin.zip", into));
    EXPECT_EQ(readFile(into / "big.bin"), mItems["big.bin"]);
    EXPECT_NE(mHelper->standardError().find("Removed the archive " + (mHome.trashFiles() / "big.bin.zip").string() +
                                            " of trash item named: " + (mHome.trashFiles() / "big.bin").string() +
                                            ", which does not read whole; the item is kept"),
              std::string::npos)
        << mHelper->standardError();
}

// What a power cut during a batch's commit may leave, once its removals have
// been noted, on a disk that loses whatever was not synced: each item's fate
// after the next pass.
TEST_F(Interrupted, RecoveryAfterACutDuringTheCommitLeavesEachItemOnce)
{
    REQUIRE_PRIVATE_TRASH();
    storeSettings(R"({"mSecureDeleteCheckbox": true})");
    const struct {
        const char* item;
        std::function<void(const fs::path& item, const fs::path& archive)> cut;
        const char* line; // what the recovery says of it
    } cases[] = {
        {"whole.txt", [](const fs::path&, const fs::path&) {}, "Finishing the interrupted removal of "},
        // The archive's name was lost, its info kept.
        {"lost-name.txt", [](const fs::path&, const fs::path& archive) { fs::remove(archive); },
         "is kept: its archive never took its name"},
        // The name was kept, the data lost: an empty file, or blocks of zeros.
        {"empty-data.txt", [](const fs::path&, const fs::path& archive) { fs::resize_file(archive, 0); },
         "which does not read whole; the item is kept"},
        {"zeroed-data.txt",
         [](const fs::path&, const fs::path& archive) {
             writeFile(archive, std::string(fs::file_size(archive), '\0'));
         },
         "which does not read whole; the item is kept"},
        // The item was removed, its info's removal lost.
        {"removed.txt", [](const fs::path& item, const fs::path&) { fs::remove(item); }, nullptr},
    };
    for (const auto& c : cases)
        trash(c.item, std::string("content of ") + c.item);
    const auto program = programCopy();
    // The pass is cut once its removals are noted.
    killAtTheFirstRemoval(program);
    if (HasFatalFailure())
        return;
    for (const auto& c : cases) {
        const fs::path item = mHome.trashFiles() / c.item;
        const fs::path archive = mHome.trashFiles() / (std::string(c.item) + ".zip");
        ASSERT_TRUE(fs::exists(archive)) << c.item;
        c.cut(item, archive);
    }

    restartWithTheRealRemovalTool(program);
    expectTrashWhole();
    std::vector<std::string> archives;
    for (const auto& c : cases)
        archives.push_back(std::string(c.item) + ".zip");
    std::sort(archives.begin(), archives.end());
    EXPECT_EQ(names(mHome.trashFiles()), archives);
    const std::string log = mHelper->standardError();
    for (const auto& c : cases) {
        if (!c.line)
            continue;
        SCOPED_TRACE(c.item);
        const std::string item = (mHome.trashFiles() / c.item).string();
        std::istringstream lines(log);
        bool said = false;
        for (std::string line; std::getline(lines, line) && !said;)
            said = line.find(item) != std::string::npos && line.find(c.line) != std::string::npos;
        EXPECT_TRUE(said) << log;
    }
}
