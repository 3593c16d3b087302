// Archives the real brellowd packed, restored from the Trash by other
// programs (trash-cli's trash-restore, gio): the helper gives back the item
// itself where the archive landed, and leaves anything else alone.

#include "HelperFixture.h"
#include "PassSummary.h"
#include "PrivateMount.h"

#include <QCoreApplication>

#include <csignal>
#include <map>
#include <unistd.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

enum class Tool { TrashRestore, Gio };

// Each entry of a tree by its path below the top: "f:CONTENT", "l:TARGET" or "d".
using Tree = std::map<std::string, std::string>;

Tree treeOf(const fs::path& top)
{
    Tree tree;
    const auto describe = [](const fs::path& path) -> std::string {
        const auto status = fs::symlink_status(path);
        if (fs::is_symlink(status))
            return "l:" + fs::read_symlink(path).string();
        if (fs::is_directory(status))
            return "d";
        return "f:" + readFile(path);
    };
    tree["."] = describe(top);
    if (fs::is_directory(fs::symlink_status(top))) {
        for (const auto& entry : fs::recursive_directory_iterator(top))
            tree[fs::relative(entry.path(), top).string()] = describe(entry.path());
    }
    return tree;
}

class RestoreElsewhere : public Helper {
protected:
    // The folder an item was trashed from: one per item, so that
    // trash-restore, asked about that folder, offers just that one.
    fs::path origin(const std::string& name) const { return mHome.home() / ("from-" + name) / name; }

    // A file item in the Trash with its trash info, as a file manager leaves it.
    void trashFile(const std::string& name, const std::string& content)
    {
        writeFile(mHome.trashFiles() / name, content);
        writeInfo(name);
    }

    // A folder tree with a file, a subfolder, and links (within the tree, dangling).
    void trashTree(const std::string& name)
    {
        const fs::path top = mHome.trashFiles() / name;
        fs::create_directories(top / "sub");
        std::ofstream(top / "a.txt") << "alpha";
        std::ofstream(top / "sub/b.bin") << std::string("b\0\x01\xff", 4);
        fs::create_symlink("b.bin", top / "sub/to-b");
        fs::create_symlink("nowhere", top / "dangling");
        for (const auto& entry : fs::recursive_directory_iterator(top))
            setAge(entry.path(), std::chrono::hours(1));
        setAge(top / "sub", std::chrono::hours(1));
        setAge(top, std::chrono::hours(1));
        writeInfo(name);
    }

    void writeInfo(const std::string& name)
    {
        fs::create_directories(origin(name).parent_path());
        writeFile(mHome.trashInfo() / (name + ".trashinfo"),
                  "[Trash Info]\nPath=" + origin(name).string() + "\nDeletionDate=2026-12-01T10:00:00\n");
    }

    void compactNow()
    {
        mRecorder.clear();
        send(notify::kCompactNow);
        ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
    }

    // Restores the Trash entry archiveName (trashed from item's folder) as the tool does.
    void restoreWith(Tool tool, const std::string& item, const std::string& archiveName)
    {
        auto environment = mHome.environment(mBus.address());
        std::unique_ptr<ChildProgram> program;
        if (tool == Tool::TrashRestore) {
            program =
                std::make_unique<ChildProgram>("/bin/sh",
                                               std::vector<std::string> {"-c", "echo 0 | trash-restore \"$1\"", "sh",
                                                                         origin(item).parent_path().string()},
                                               environment);
        } else {
            // gio reaches the Trash through gvfs, which its own session bus starts.
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            program = std::make_unique<ChildProgram>(
                "/usr/bin/dbus-run-session",
                std::vector<std::string> {"--", "gio", "trash", "--restore", "trash:///" + archiveName}, environment);
        }
        ASSERT_TRUE(program->start()) << program->error();
        ASSERT_TRUE(program->waitForExit()) << program->standardError();
        ASSERT_EQ(program->exitCode(), 0) << program->standardOutput() << program->standardError();
    }

    bool waitForUnpacked(const std::string& item)
    {
        return waitForReport({notify::kDInformation, std::string(status::kUnpacked) + " " + item});
    }

    bool helperLogged(const std::string& text)
    {
        return spinUntil([&] { return mHelper->standardError().find(text) != std::string::npos; });
    }

    void stopHelper()
    {
        send(notify::kQuit);
        ASSERT_TRUE(mHelper->waitForExit()) << mHelper->standardError();
        mRecorder.clear();
    }
};

struct Case {
    const char* format;
    Tool tool;
};

void PrintTo(const Case& value, std::ostream* out)
{
    *out << value.format << (value.tool == Tool::Gio ? " by gio" : " by trash-restore");
}

class RestoreElsewhereEachWay : public RestoreElsewhere, public ::testing::WithParamInterface<Case> {};

TEST_P(RestoreElsewhereEachWay, GivesBackTheItemItselfWhereTheArchiveLanded)
{
    REQUIRE_PRIVATE_TRASH();
    const auto [format, tool] = GetParam();
    const std::string extension = std::string(".") + format;
    storeSettings(std::string("{\"mArchiveFormatPopUpButton\": \"") + format + "\"}");
    trashFile("report.odt", std::string("report\0body", 11));
    trashTree("tree");
    trashFile("taken.txt", "the trashed one");
    const Tree file = treeOf(mHome.trashFiles() / "report.odt");
    const Tree tree = treeOf(mHome.trashFiles() / "tree");
    startHelper();
    compactNow();
    ASSERT_EQ(names(mHome.trashFiles()),
              (std::vector<std::string> {"report.odt" + extension, "taken.txt" + extension, "tree" + extension}));

    restoreWith(tool, "report.odt", "report.odt" + extension);
    ASSERT_TRUE(waitForUnpacked("report.odt")) << mHelper->standardError();
    EXPECT_EQ(treeOf(origin("report.odt")), file);
    EXPECT_FALSE(fs::exists(origin("report.odt").string() + extension));

    restoreWith(tool, "tree", "tree" + extension);
    ASSERT_TRUE(waitForUnpacked("tree")) << mHelper->standardError();
    EXPECT_EQ(treeOf(origin("tree")), tree);
    EXPECT_FALSE(fs::exists(origin("tree").string() + extension));

    // A name taken meanwhile is never replaced.
    writeFile(origin("taken.txt"), "made since");
    restoreWith(tool, "taken.txt", "taken.txt" + extension);
    ASSERT_TRUE(waitForUnpacked("taken.txt")) << mHelper->standardError();
    EXPECT_EQ(readFile(origin("taken.txt")), "made since");
    EXPECT_EQ(readFile(origin("taken.txt").parent_path() / "taken (restored).txt"), "the trashed one");
    EXPECT_FALSE(fs::exists(origin("taken.txt").string() + extension));

    EXPECT_TRUE(names(mHome.trashFiles()).empty());
    EXPECT_TRUE(names(mHome.trashInfo()).empty());
    const auto summary = readPassSummary(mHome.stateHome() / "brellow/last-pass.json");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->unpackedAfterRestore, (std::vector<std::string> {"report.odt", "tree", "taken.txt"}));
    EXPECT_TRUE(helperLogged("report.odt was restored from the Trash by another program and unpacked: " +
                             origin("report.odt").string()));
}

INSTANTIATE_TEST_SUITE_P(Tools, RestoreElsewhereEachWay,
                         ::testing::Values(Case {"zip", Tool::TrashRestore}, Case {"zip", Tool::Gio},
                                           Case {"7z", Tool::TrashRestore}, Case {"7z", Tool::Gio}),
                         [](const auto& info) {
                             return std::string(info.param.format) +
                                    (info.param.tool == Tool::Gio ? "_gio" : "_trash_restore");
                         });

// Restored while the helper was not running: unpacked at its next start;
// what is not the very archive it packed is left as it is, also after a pass.
TEST_F(RestoreElsewhere, AtTheNextStartOnlyTheVeryArchiveIsUnpacked)
{
    REQUIRE_PRIVATE_TRASH();
    trashFile("away.txt", "restored while away");
    trashFile("renamed.txt", "renamed");
    trashFile("changed.txt", "changed");
    trashFile("later.txt", "restored later");
    // The user's own zip, trashed as it is: no item of Brellow's.
    writeFile(mHome.trashFiles() / "mine.zip", "PK\x05\x06 not packed by Brellow");
    writeInfo("mine.zip");
    startHelper();
    compactNow();
    stopHelper();

    for (const char* item : {"away.txt", "renamed.txt", "changed.txt"})
        restoreWith(Tool::TrashRestore, item, std::string(item) + ".zip");
    restoreWith(Tool::Gio, "mine.zip", "mine.zip");
    fs::rename(origin("renamed.txt").string() + ".zip", origin("renamed.txt").string() + " copy.zip");
    std::ofstream(origin("changed.txt").string() + ".zip", std::ios::app) << "more";

    startHelper();
    ASSERT_TRUE(spinUntil([&] { return fs::exists(origin("away.txt")); })) << mHelper->standardError();
    EXPECT_EQ(readFile(origin("away.txt")), "restored while away");
    EXPECT_TRUE(helperLogged("Left " + origin("changed.txt").string() + ".zip alone"));

    // After a pass, and a later restore that the helper handles in order.
    compactNow();
    restoreWith(Tool::Gio, "later.txt", "later.txt.zip");
    ASSERT_TRUE(waitForUnpacked("later.txt")) << mHelper->standardError();
    EXPECT_EQ(names(origin("renamed.txt").parent_path()), (std::vector<std::string> {"renamed.txt copy.zip"}));
    EXPECT_EQ(names(origin("changed.txt").parent_path()), (std::vector<std::string> {"changed.txt.zip"}));
    EXPECT_EQ(readFile(origin("mine.zip")), "PK\x05\x06 not packed by Brellow");
    EXPECT_FALSE(fs::exists(origin("away.txt").string() + ".zip"));
}

// The session ends while the helper unpacks an archive another program
// restored: the unpack finishes, the helper ends with status 0, and the item
// stands there once, with no work folder beside it.
TEST_F(RestoreElsewhere, ATerminationSignalLetsTheUnpackFinish)
{
    REQUIRE_PRIVATE_TRASH();
    // The archiver holds its unpacking at a gate; packing and listing pass.
    const fs::path started = mHome.home() / "started";
    const fs::path gate = mHome.home() / "gate";
    const auto program = programCopy("if [ \"$1\" = x ]; then touch '" + started.string() + "'; while [ ! -e '" +
                                     gate.string() + "' ]; do sleep 0.01; done; fi\nexec /usr/bin/7za \"$@\"\n");
    trashFile("album.txt", "the album");
    startHelper(program);
    compactNow();
    // Restored as trash-restore does it: the archive moved out, its info gone.
    fs::rename(mHome.trashFiles() / "album.txt.zip", origin("album.txt").string() + ".zip");
    fs::remove(mHome.trashInfo() / "album.txt.zip.trashinfo");
    ASSERT_TRUE(spinUntil([&] { return fs::exists(started); })) << mHelper->standardError();

    ASSERT_EQ(::kill(static_cast<pid_t>(mHelper->pid()), SIGTERM), 0);
    ASSERT_TRUE(helperLogged("Brellow Helper received SIGTERM; it ends as on a quit\n"));
    writeFile(gate, "");
    ASSERT_TRUE(mHelper->waitForExit()) << mHelper->standardError();
    EXPECT_EQ(mHelper->exitCode(), 0);
    EXPECT_EQ(names(origin("album.txt").parent_path()), std::vector<std::string> {"album.txt"});
    EXPECT_EQ(readFile(origin("album.txt")), "the album");
}

// Killed after the item moved into place and before its archive went (at
// the sync between them): the next start removes the archive instead of
// unpacking it a second time, and the work folder goes.
TEST_F(RestoreElsewhere, AnUnpackKilledHalfwayIsFinishedAtTheNextStart)
{
    REQUIRE_PRIVATE_TRASH();
    if (std::system("strace -o /dev/null true 2>/dev/null") != 0)
        GTEST_SKIP() << "strace cannot trace here";
    trashFile("album.txt", "the album");
    startHelper();
    compactNow();
    // After the pass, the one syncfs is the unpack's, once the item is in place.
    ChildProgram strace("/usr/bin/strace",
                        {"-f", "-o", "/dev/null", "-e", "trace=syncfs", "-e", "inject=syncfs:signal=SIGKILL:when=1",
                         "-p", std::to_string(mHelper->pid())},
                        mHome.environment(mBus.address()));
    ASSERT_TRUE(strace.start()) << strace.error();
    ASSERT_TRUE(spinUntil([&] { return strace.standardError().find("attached") != std::string::npos; }))
        << strace.standardError();
    fs::rename(mHome.trashFiles() / "album.txt.zip", origin("album.txt").string() + ".zip");
    fs::remove(mHome.trashInfo() / "album.txt.zip.trashinfo");
    ASSERT_TRUE(mHelper->waitForExit()) << mHelper->standardError();
    ASSERT_TRUE(strace.waitForExit());
    const fs::path folder = origin("album.txt").parent_path();
    ASSERT_TRUE(fs::exists(folder / "album.txt.zip"));
    ASSERT_TRUE(fs::exists(folder / "album.txt"));

    mRecorder.clear();
    startHelper();
    ASSERT_TRUE(helperLogged("Removed " + (folder / "album.txt.zip").string() + ": the helper had unpacked it to " +
                             (folder / "album.txt").string() + " when it was stopped\n"));
    // A pass, and the watch's rescan after it, unpack nothing more.
    compactNow();
    stopHelper();
    EXPECT_EQ(names(folder), std::vector<std::string> {"album.txt"});
    EXPECT_EQ(readFile(folder / "album.txt"), "the album");
}

// A restore while the helper was stopped, with ten thousand archives in the
// Trash (years of use), whose record is far larger than a small file may be.
TEST_F(RestoreElsewhere, AtTheNextStartAmongTenThousandArchives)
{
    REQUIRE_PRIVATE_TRASH();
    constexpr int kEarlier = 9999;
    trashFile("away.txt", "restored while away");
    // Archives of earlier passes: links of one small zip, each with its info.
    const fs::path zip = mHome.home() / "one.zip";
    writeFile(zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    for (int i = 0; i < kEarlier; ++i) {
        const std::string name = "Archive " + std::to_string(i) + " of an earlier year, kept.txt.zip";
        fs::create_hard_link(zip, mHome.trashFiles() / name);
        std::ofstream(mHome.trashInfo() / (name + ".trashinfo"))
            << "[Trash Info]\nPath=" << (mHome.home() / "Documents" / name).string()
            << "\nDeletionDate=2026-11-01T10:00:00\nX-Brellow-OriginalSize=10\n";
    }
    const fs::path record = mHome.stateHome() / "brellow/packed-archives";
    startHelper();
    compactNow();
    ASSERT_TRUE(spinUntil([&] {
        return fs::exists(record) && fs::file_size(record) > 1024 * 1024 &&
               readFile(record).find("away.txt.zip") != std::string::npos;
    })) << mHelper->standardError();
    stopHelper();

    // Restored as trash-restore does it: the archive moved to its Path, its info removed.
    fs::rename(mHome.trashFiles() / "away.txt.zip", origin("away.txt").string() + ".zip");
    fs::remove(mHome.trashInfo() / "away.txt.zip.trashinfo");
    startHelper();
    // The archive goes only once the item is in place and synced.
    ASSERT_TRUE(spinUntil([&] {
        return fs::exists(origin("away.txt")) && !fs::exists(origin("away.txt").string() + ".zip");
    })) << mHelper->standardError();
    EXPECT_EQ(readFile(origin("away.txt")), "restored while away");
    EXPECT_EQ(mHelper->standardError().find("Cannot write the list of packed archives"), std::string::npos);
}

// On a volume, whose Trash anyone may have written, only what the helper
// packed there itself is unpacked: a plain zip whose trash info claims to be
// Brellow's (X-Brellow-OriginalSize, one entry named like it, sizes that add
// up) stays the zip it is when a file manager restores it.
TEST_F(RestoreElsewhere, OnAVolumeOnlyTheHelpersOwnArchivesAreUnpacked)
{
    QTemporaryDir volumeDir;
    ASSERT_TRUE(volumeDir.isValid());
    const fs::path volume = volumeDir.path().toStdString();
    if (const auto why = mountPrivately("bind", volume.string(), volume.string()))
        GTEST_SKIP() << "no private mount namespace: " << *why;
    const fs::path trash = volume / (".Trash-" + std::to_string(::getuid()));
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    mHome.useInThisProcess();
    if (findTrashFolders() != std::vector<std::string> {mHome.trashFiles().string(), (trash / "files").string()}) {
        unmountPrivately(volume.string());
        GTEST_SKIP() << "this machine has other Trash folders; a pass would touch them";
    }
    const auto info = [&](const std::string& name, const std::string& path, const std::string& extra) {
        fs::create_directories(volume / fs::path(path).parent_path());
        writeFile(trash / "info" / (name + ".trashinfo"),
                  "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-12-01T10:00:00\n" + extra);
    };
    writeFile(trash / "files/own.txt", "packed by the helper");
    info("own.txt", "from-own/own.txt", "");
    const std::string crafted = "the zip's own content";
    writeFile(volume / "crafted.txt", crafted);
    ChildProgram zipper("/usr/bin/zip",
                        {"-jq", (trash / "files/crafted.txt.zip").string(), (volume / "crafted.txt").string()},
                        QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(zipper.start() && zipper.waitForExit() && zipper.exitCode() == 0) << zipper.standardError();
    fs::remove(volume / "crafted.txt");
    setAge(trash / "files/crafted.txt.zip", std::chrono::hours(1));
    info("crafted.txt.zip", "from-crafted/crafted.txt.zip",
         "X-Brellow-OriginalSize=" + std::to_string(crafted.size()) + "\n");

    startHelper();
    compactNow();
    ASSERT_EQ(names(trash / "files"), (std::vector<std::string> {"crafted.txt.zip", "own.txt.zip"}));
    // Restored by a file manager, the crafted one first: the helper takes them in order.
    for (const std::string item : {"crafted.txt", "own.txt"}) {
        const std::string archive = item + ".zip";
        fs::rename(trash / "files" / archive, volume / ("from-" + item.substr(0, item.find('.'))) / archive);
        fs::remove(trash / "info" / (archive + ".trashinfo"));
    }
    EXPECT_TRUE(waitForUnpacked("own.txt")) << mHelper->standardError();
    EXPECT_EQ(readFile(volume / "from-own/own.txt"), "packed by the helper");
    EXPECT_EQ(names(volume / "from-crafted"), std::vector<std::string> {"crafted.txt.zip"});
    stopHelper();
    unmountPrivately(volume.string());
}

TEST_F(RestoreElsewhere, TheSettingOffLeavesTheArchive)
{
    REQUIRE_PRIVATE_TRASH();
    storeSettings("{\"mUnpackRestoredCheckbox\": false}");
    trashFile("kept.txt", "kept packed");
    startHelper();
    compactNow();
    restoreWith(Tool::TrashRestore, "kept.txt", "kept.txt.zip");
    ASSERT_TRUE(helperLogged("Left " + origin("kept.txt").string() + ".zip packed")) << mHelper->standardError();
    EXPECT_EQ(names(origin("kept.txt").parent_path()), (std::vector<std::string> {"kept.txt.zip"}));
}

} // namespace

int main(int argc, char** argv)
{
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
