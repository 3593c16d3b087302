// Packing a Trash folder with the real archivers and removal tools, and the
// expiry of old archives.

#include "ArchiveUnpacking.h"
#include "CompressorFixture.h"
#include "ControlNotifications.h"
#include "ChildProcess.h"
#include "PrivateMount.h"
#include "ProgressReport.h"
#include "RemovalJournal.h"
#include "TreeSize.h"
#include "MyExtensions.h"
#include "PackingWorkFolder.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

using Compaction = CompressorTest;

// Lists an archive with the real 7za; the names it holds. The archive is
// copied to a plain name first, since 7za reads archive names as wildcards.
std::string listing(const fs::path& archive)
{
    TempDir out;
    const auto list = out / "list";
    fs::copy_file(archive, out / "archive");
    // The switch -slt makes 7za print a "Path = name" line for each entry, which is the text the
    // callers search for. The copy has no extension, so -tzip names the format. Error output goes
    // into the same file, so a failed listing shows its reason in the test's message. The single
    // quotes hold as long as the temporary path has none itself.
    const std::string command = "7za l -slt -tzip '" + (out / "archive").string() + "' > '" + list.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(list);
    return readFile(list);
}

// Unlike listing(), this hands over separate arguments instead of one command line, so names with
// quotes or line breaks need no quoting. The assertion at the end returns from this helper alone:
// the calling test goes on and fails further at its own checks.
void extract(const fs::path& archive, const fs::path& into)
{
    fs::create_directories(into);
    const auto status = runToCompletion("/usr/bin/7za", {"x", "-y", "-o" + into.string(), archive.string()},
                                        ChildProcess::Output::Discard);
    ASSERT_TRUE(status && status->succeeded());
}

// Sets access and modification time alike. AT_SYMLINK_NOFOLLOW dates a link itself and leaves its
// target alone, which the expiry tests with links depend on. For a folder, call it after the
// contents are in place, because creating a file inside sets the folder's time to the present
// again.
void setMtime(const fs::path& path, std::time_t seconds, long nanoseconds = 0)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

TEST_F(Compaction, PacksEntriesSkipsHiddenOnesAndKeepsArchives)
{
    writeFile(entry("a.txt"), "alpha");
    // This file holds the first name a.txt would be packed to, so the new archive has to move on
    // to "a.txt 1.zip". The number goes before the archive's extension, not behind it.
    writeFile(entry("a.txt.zip"), "an older archive");
    writeFile(entry(".hidden"), "h");
    compressor().compressThisTrash(trash());

    // The list is compared in byte order, where a space comes before a dot. That is why "a.txt
    // 1.zip" stands ahead of "a.txt.zip" here and in the later tests.
    EXPECT_EQ(names(), (std::vector<std::string> {".hidden", "a.txt 1.zip", "a.txt.zip"}));
    EXPECT_EQ(readFile(entry("a.txt.zip")), "an older archive");
    // One entry was packed, so there is one pair of notifications. The skipped archive and the
    // hidden file add none.
    EXPECT_EQ(mPoster.objects(notify::kDInformation), (std::vector<std::string> {"STARTREMOVE", "ENDREMOVE"}));
    // The summary names what stayed and why: the user's own archive, the hidden file.
    const PassSummary& summary = compressor().lastPassSummary();
    EXPECT_EQ(summary.packed, 1u);
    EXPECT_EQ(summary.ownArchives, 1u);
    EXPECT_EQ(summary.hidden, 1u);

    TempDir out;
    // Checking the name alone would not show that the right content went in, so the archive is
    // unpacked with the real tool and read back.
    extract(entry("a.txt 1.zip"), out.path());
    EXPECT_EQ(readFile(out / "a.txt"), "alpha");
}

TEST_F(Compaction, RestoresFoldersOddNamesAndLinksExactly)
{
    std::string binary;
    // The factor 7919 is odd, so each run of 256 steps passes through all 256 byte values once: i
    // = 1 gives 239, for example. The data therefore holds zero bytes and line breaks. The largest
    // product, 69999 * 7919, is about 554 million and still fits an int.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) % 256);
    // A Linux file name may hold any byte but a slash and zero. This one has a percent sign,
    // markup characters, a line break, an escape character, and two bytes that cannot occur in
    // UTF-8. Each of them has to survive packing and unpacking, and come out escaped in the log.
    const std::string odd = "50% of @me \"it\" & <you>\nline two \x1b[31m \xff\xfe";
    fs::create_directories(entry("folder/sub"));
    writeFile(entry("folder/sub/data.bin"), binary);
    writeFile(entry(odd), "odd content");
    TempDir outside;
    // The link in the Trash points at this folder. If packing or removal followed the link, this
    // file would be the one to suffer.
    writeFile(outside / "precious", "do not touch");
    fs::create_directory_symlink(outside.path(), entry("link-to-folder"));

    set(keys::kArchiveFormat, PrefValue::fromString("7z"));
    StderrCapture log;
    compressor().compressThisTrash(trash());
    // The text is taken right after the pass, so that it holds what the pass logged and nothing
    // from the checks below.
    const std::string logged = log.text();

    EXPECT_EQ(names(), (std::vector<std::string> {odd + ".7z", "folder.7z", "link-to-folder.7z"}));
    EXPECT_EQ(readFile(outside / "precious"), "do not touch");
    EXPECT_EQ(fs::file_size(entry("link-to-folder.7z")) < 1000, true) << "the link's target was packed";

    TempDir out;
    for (const auto& name : names())
        extract(entry(name), out.path());
    EXPECT_EQ(readFile(out / "folder/sub/data.bin"), binary);
    EXPECT_EQ(readFile(out / odd), "odd content");
    // is_symlink looks at the unpacked entry itself, so a folder restored in place of the link
    // would fail here.
    EXPECT_TRUE(fs::is_symlink(out / "link-to-folder"));

    // Paths are logged escaped, never as format directives nor as two lines.
    EXPECT_NE(logged.find("Successfully compacted trash item named: " + trash() +
                          "/50&pct; of &at;me &quot;it&quot; &amp; &lt;you&gt;&#10;line two &#27;[31m &xff;&xfe;\n"),
              std::string::npos)
        << logged;
}

TEST_F(Compaction, NamesAreNotWildcards)
{
    // As a pattern, "w*" fits all three names, and so does "w?". An archiver that expanded them
    // would put the neighbours into the archive too.
    for (const char* name : {"w*", "wa", "w?"})
        writeFile(entry(name), name);
    compressor().compressThisTrash(trash());
    EXPECT_EQ(names(), (std::vector<std::string> {"w*.zip", "w?.zip", "wa.zip"}));
    const auto held = listing(entry("w*.zip"));
    // The line break at the end makes this a match of the whole name. Without it, a longer name
    // beginning with "w*" would do as well.
    EXPECT_NE(held.find("Path = w*\n"), std::string::npos);
    EXPECT_EQ(held.find("Path = wa"), std::string::npos) << held;
}

TEST_F(Compaction, ZipToolStoresLinksAsLinksAndUsesTheZipExtension)
{
    TempDir outside;
    writeFile(outside / "big", std::string(100000, 'x'));
    fs::create_directory_symlink(outside.path(), entry("link"));
    set(keys::kArchiveFormat, PrefValue::fromString("7z")); // zip makes zip archives whatever is stored
    auto& scheduler = compressor(Archiver::ZipOnly);
    // This is an assertion that ends the test, because with another archiver the extension and the
    // link handling checked below would prove nothing about the zip tool.
    ASSERT_EQ(scheduler.packer().pathTo7zip(), "/usr/bin/zip");
    scheduler.compressThisTrash(trash());
    EXPECT_EQ(names(), std::vector<std::string> {"link.zip"});
    EXPECT_LT(fs::file_size(entry("link.zip")), 1000u);
    // The link has been packed and removed by now. The file behind it must still be there, so the
    // removal took the link and did not go through it.
    EXPECT_TRUE(fs::exists(outside / "big"));
}

TEST_F(Compaction, ArchiverCommandLines)
{
    // A stand-in archiver beside the program records its arguments. The
    // archive is written into a hidden work folder of its own, with a random
    // part in its name that is blanked out here.
    const auto record = mProgram / "args";
    // The script prints each argument on a line of its own, and sed replaces the six random
    // characters after the folder's prefix so that the text can be compared. The redirection
    // overwrites the record, so it holds the latest run alone. The script ends with success but
    // leaves no archive, and that must not count as packed.
    writeScript(mProgram / "7za", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done | "
                                  "sed 's/brellow-partial-....../brellow-partial-XXXXXX/' > '" +
                                      record.string() + "'\n");
    const std::string F = trash();
    // The first item of a pass is written to archive-1 in the work folder. The folder lies inside
    // the Trash folder, so putting the finished archive under its final name takes no more than a
    // rename on one file system.
    const std::string work = F + "/.brellow-partial-XXXXXX/archive-1";
    // Both lines carry -spd, which switches off wildcard matching in names; the test with the
    // names "w*" and "w?" relies on it. The lzma, word size and dictionary settings belong to the
    // 7z line and must not turn up in the zip one. The item's path comes last, after the
    // archive's.
    const struct {
        const char* format;
        std::string expected;
    } cases[] = {
        {"7z", "a\n-t7z\n-mx=9\n-m0=lzma\n-mfb=64\n-md=32m\n-spd\n" + work + ".7z\n" + F + "/x\n"},
        {"zip", "a\n-tzip\n-mx=9\n-spd\n" + work + ".zip\n" + F + "/x\n"},
    };
    // One object serves all the formats in the loop. A changed setting must therefore take effect
    // at the next pass, without a new Compressor.
    auto& scheduler = compressor();
    writeFile(entry("x"), "x"); // the stand-in writes no archive, so x stays
    for (const auto& c : cases) {
        set(keys::kArchiveFormat, PrefValue::fromString(c.format));
        scheduler.compressThisTrash(trash());
        EXPECT_EQ(readFile(record), c.expected) << c.format;
    }
    // The format of another kind means zip.
    set(keys::kArchiveFormat, PrefValue::fromInt(7));
    scheduler.compressThisTrash(trash());
    EXPECT_EQ(readFile(record), cases[1].expected);
    EXPECT_EQ(names(), std::vector<std::string> {"x"}) << "no archive, no work folder left";

    // Several archivers at once: 7z and zip alike use one processor each.
    EXPECT_EQ(scheduler.packer().archiverArguments("zip", F + "/x.zip", F + "/x", false, true),
              (std::vector<std::string> {"a", "-tzip", "-mx=9", "-mmt=1", "-spd", F + "/x.zip", F + "/x"}));

    // The zip tool's own line; -y keeps links as links.
    EXPECT_EQ(Compressor(mLoop, mPoster, "/nonexistent").packer().archiverArguments("7z", F + "/x.zip", F + "/x"),
              (std::vector<std::string> {"-r", "-y", F + "/x.zip", F + "/x"}));
}

TEST_F(Compaction, FailedOrMissingArchiverKeepsTheEntryAndRemovesOnlyItsOwnFiles)
{
    writeFile(entry("item"), "keep me");
    // The stand-in writes part of its archive, meanwhile another program puts
    // an item.zip of its own into the Trash, and the archiver fails.
    writeScript(mProgram / "7za", "for a; do archive=$p; p=$a; done\nprintf partial > \"$archive\"\n"
                                  "printf theirs > \"$(dirname \"$p\")/item.zip\"\nexit 2\n");
    auto& scheduler = compressor();
    StderrCapture failed;
    scheduler.compressThisTrash(trash());
    // Hidden entries would be listed too, so this also shows that the work folder went away with
    // the partial archive inside it. The foreign item.zip carries the name the archive would have
    // had, yet it stays.
    EXPECT_EQ(names(), (std::vector<std::string> {"item", "item.zip"}));
    EXPECT_EQ(readFile(entry("item.zip")), "theirs");
    // The pair is complete although the archiver failed: whoever waits for the end notification
    // gets it in this case too.
    EXPECT_EQ(mPoster.objects(notify::kDInformation), (std::vector<std::string> {"STARTREMOVE", "ENDREMOVE"}));
    EXPECT_NE(failed.text().find("Could not compact trash item named: " + trash() + "/item (" +
                                 (mProgram / "7za").string() + ": exit status 2)"),
              std::string::npos)
        << failed.text();

    // An archiver that cannot be started: one log line naming it, item kept.
    fs::remove(entry("item.zip"));
    // The script is removed first so that the file written next is a new one without execute
    // permission. A file overwritten in place keeps its mode.
    fs::remove(mProgram / "7za");
    writeFile(mProgram / "7za", "not executable");
    StderrCapture log;
    scheduler.compressThisTrash(trash());
    EXPECT_NE(log.text().find("Could not start the archiver " + (mProgram / "7za").string()), std::string::npos);
    EXPECT_EQ(names(), std::vector<std::string> {"item"});
}

TEST_F(Compaction, BatchSharesOneWorkFolderAndAFailedArchiveTakesOnlyItsOwnFiles)
{
    // The stand-in records where it writes; for b it leaves a partial archive
    // and a temporary file of its own, and fails.
    const auto record = mProgram / "archives";
    // The record is appended to, since three runs write to it. For the item b the script leaves
    // two files in the shared work folder and exits with 2; for the others it writes a complete
    // archive. Cleaning up after b must not touch the archives of a and c in the same folder.
    writeScript(mProgram / "7za", "for a; do archive=$p; p=$a; done\nprintf '%s\\n' \"$archive\" >> '" +
                                      record.string() +
                                      "'\ncase \"$p\" in */b) printf partial > \"$archive\"; "
                                      "printf tmp > \"$(dirname \"$archive\")/zi123\"; exit 2;; esac\n"
                                      "printf zip > \"$archive\"\n");
    for (const char* name : {"a", "b", "c"})
        writeFile(entry(name), name);
    compressor().compressThisTrash(trash());

    EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b", "c.zip"})) << "no work folder left";
    EXPECT_EQ(readFile(entry("b")), "b");
    std::vector<std::string> archives;
    std::istringstream lines(readFile(record));
    for (std::string line; std::getline(lines, line);)
        archives.push_back(line);
    // Several archivers may run at once, and record in any order.
    std::sort(archives.begin(), archives.end());
    ASSERT_EQ(archives.size(), 3u);
    // Cutting the first path at its last slash gives the work folder. All three paths are then
    // compared with names in that one folder, which shows both that it is shared and that the
    // items are numbered 1 to 3 without a clash.
    const std::string folder = archives[0].substr(0, archives[0].rfind('/'));
    EXPECT_TRUE(folder.starts_with(trash() + "/.brellow-partial-")) << folder;
    EXPECT_EQ(archives, (std::vector<std::string> {folder + "/archive-1.zip", folder + "/archive-2.zip",
                                                   folder + "/archive-3.zip"}));
}

TEST_F(Compaction, AnUnpackWorkFolderIsNotTakenForAPackingOne)
{
    // Both work folder classes in one translation unit: were they one name,
    // the linker would join their members (an inline destructor of one runs
    // the other's), and a pass's clean-up would take an unpack's folder.
    auto unpack = WorkFolder::create(trash());
    ASSERT_TRUE(unpack);
    // The check gets the bare folder name, not the path. The object above is still in scope, so
    // its folder exists while it is judged.
    EXPECT_FALSE(PackingWorkFolder::isWorkFolder(trash(), lastPathComponent(unpack->path())));
}

TEST_F(Compaction, EntryWaitsWhenEveryNameIsTaken)
{
    writeFile(entry("r"), "item");
    writeFile(entry("r.zip.keep"), "");
    fs::rename(entry("r.zip.keep"), entry("r.zip"));
    // With "r.zip" and the numbers 1 to 1024 all taken, each name that would be tried is held, and
    // the search gives up instead of counting on.
    for (int i = 1; i <= 1024; ++i)
        writeFile(entry("r " + std::to_string(i) + ".zip"), "");
    auto& scheduler = compressor();
    EXPECT_EQ(scheduler.packer().uniqueFilename("r", trash(), "zip"), std::nullopt);
    scheduler.compressThisTrash(trash());
    EXPECT_EQ(readFile(entry("r")), "item");
    // The files in the way are empty, so a size of zero shows that the last candidate was not
    // overwritten by an archive.
    EXPECT_EQ(fs::file_size(entry("r 1024.zip")), 0u);
    // Without a free name the entry is given up before any notification is sent, so there is no
    // STARTREMOVE left without its end.
    EXPECT_TRUE(mPoster.objects(notify::kDInformation).empty());

    // Freeing the last number shows that 1024 itself still belongs to the range that is tried.
    fs::remove(entry("r 1024.zip"));
    EXPECT_EQ(scheduler.packer().uniqueFilename("r", trash(), "zip"), trash() + "/r 1024.zip");
}

TEST_F(Compaction, CancelEndsTheArchiverAndKeepsTheEntry)
{
    // The stand-in starts an archive, then works for a long time.
    const auto started = mProgram / "started";
    // The marker file is touched after the partial archive is written, so once the test sees it
    // there is something to clean up. With exec the sleep takes the place of the shell and keeps
    // its process number; ending the archiver thus ends the sleep, and no child is left running.
    writeScript(mProgram / "7za", "for last; do :; done\nfor a; do archive=$p; p=$a; done\n"
                                  "printf partial > \"$archive\"\ntouch '" +
                                      started.string() + "'\nexec sleep 60\n");
    writeFile(entry("first"), "1");
    writeFile(entry("second"), "2");
    set(keys::kArchivers, PrefValue::fromInt(1));
    auto& scheduler = compressor();
    // The pass blocks until the archiver ends, so it gets a thread of its own and the cancel comes
    // from the test's thread.
    std::thread pass([&] { scheduler.compressThisTrash(trash()); });
    // Waits up to 3000 times 10 ms, about 30 seconds, so a slow machine does not fail the test.
    // The script sleeps for 60, so it is still at work when the cancel arrives.
    for (int i = 0; i < 3000 && !fs::exists(started); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(started));
    scheduler.userDidCancel();
    pass.join();

    EXPECT_EQ(names(), (std::vector<std::string> {"first", "second"})) << "partial archive removed, entries kept";
    // One pair of notifications means one entry. With a single archiver allowed, the second entry
    // had to wait and must not be started after the cancel.
    EXPECT_EQ(mPoster.objects(notify::kDInformation).size(), 2u) << "only the first entry was handled";
}

namespace {

// The lines of a file.
std::vector<std::string> lines(const fs::path& path)
{
    std::vector<std::string> result;
    std::istringstream text(readFile(path));
    for (std::string line; std::getline(text, line);)
        result.push_back(line);
    return result;
}

// Polls until the file has count lines (the stand-in archivers write them).
bool waitForLines(const fs::path& path, std::size_t count)
{
    // At 10 ms a round this gives up after about 30 seconds and returns false, so a hanging
    // archiver makes the test fail instead of blocking it for good.
    for (int i = 0; i < 3000; ++i) {
        // More lines than asked for are fine, since another archiver may write between two looks.
        if (fs::exists(path) && lines(path).size() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST_F(Compaction, SeveralArchiversRunAtOnceLargestFirstAndProgressCountsEachItemOnce)
{
    auto& scheduler = compressor();
    // Default settings give the number of archivers this machine allows. Below two, the script
    // that waits at the gate would hold up the pass with a single item, and two lines would not
    // appear.
    if (ItemPacker::archiverCount(Settings {}) < 2)
        GTEST_SKIP() << "one processor: one archiver at a time";
    // Each stand-in notes its item and waits at the gate until the test opens it.
    const auto started = mProgram / "started";
    const auto gate = mProgram / "gate";
    writeScript(mProgram / "7za", "for a; do archive=$p; p=$a; done\necho \"${p##*/}\" >> '" + started.string() +
                                      "'\nwhile [ ! -e '" + gate.string() +
                                      "' ]; do sleep 0.01; done\n"
                                      "printf zip > \"$archive\"\n");
    // By size the order is b, c, d, a. The smallest item has the first name, so a pass going by
    // name would start with a and be noticed.
    const std::map<std::string, std::size_t> sizes {{"a", 1}, {"b", 3000}, {"c", 2000}, {"d", 10}};
    for (const auto& [name, size] : sizes)
        writeFile(entry(name), std::string(size, 'x'));
    // Every report goes out: each look at the clock is a second later.
    scheduler.progress().setClock(
        [now = PassProgress::Clock::time_point {}]() mutable { return now += std::chrono::seconds(1); });
    set(keys::kArchivers, PrefValue::fromInt(2));

    std::thread pass([&] { scheduler.compressThisTrash(trash()); });
    // The result is kept and not asserted yet. The gate has to be opened whatever came out, or the
    // scripts would wait on and the join below would not return.
    const bool both = waitForLines(started, 2);
    writeFile(gate, "");
    pass.join();
    // Asserted after the join: leaving the test while the thread can still be joined would end the
    // whole program through std::terminate.
    ASSERT_TRUE(both);
    auto first = lines(started);
    ASSERT_EQ(first.size(), 4u);
    // The first two lines are the items that started while the gate was closed. Which of the two
    // wrote first is chance, so they are sorted before the comparison.
    first.resize(2);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string> {"b", "c"})) << "the two largest run at once, first";
    EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b.zip", "c.zip", "d.zip"}));
    EXPECT_EQ(scheduler.lastPassSummary().packed, 4u);

    // Items count as they finish, and the count never goes back; while the
    // two largest run, the report names one of them and one more.
    std::set<std::string> reported;
    std::uint64_t done = 0;
    bool bothNamed = false;
    for (const auto& text : mPoster.objects(notify::kDProgress)) {
        const auto report = parseProgress(text);
        ASSERT_TRUE(report) << text;
        // The count may stay the same between two reports but must not fall, even though items
        // finish in an order the pass does not control.
        EXPECT_GE(report->done, done) << text;
        done = report->done;
        reported.insert(report->name);
        // A report fits when nothing is done yet, one further item is running, and the item named
        // is b or c. Either may be the one named, so both are accepted.
        bothNamed =
            bothNamed || (report->done == 0 && report->others == 1 && (report->name == "b" || report->name == "c"));
    }
    EXPECT_TRUE(bothNamed);
    // Of four items three are finished when the last report goes out. The end of the fourth is not
    // reported as progress.
    EXPECT_EQ(done, 3u) << "the last report is sent while the last item is being packed";
    for (const std::string& name : reported)
        EXPECT_TRUE(sizes.contains(name)) << name;
}

TEST_F(Compaction, CancelEndsEveryRunningArchiver)
{
    auto& scheduler = compressor();
    if (ItemPacker::archiverCount(Settings {}) < 2)
        GTEST_SKIP() << "one processor: one archiver at a time";
    // Each stand-in starts its archive, notes its process, then works for long.
    const auto started = mProgram / "started";
    // The shell notes its own process number, and exec keeps that number for the sleep. The number
    // in the file is therefore that of the process that must be gone after the cancel.
    writeScript(mProgram / "7za", "for a; do archive=$p; p=$a; done\nprintf partial > \"$archive\"\n"
                                  "echo $$ >> '" +
                                      started.string() + "'\nexec sleep 60\n");
    for (const char* name : {"x", "y", "z"})
        writeFile(entry(name), name);
    set(keys::kArchivers, PrefValue::fromInt(2));

    std::thread pass([&] { scheduler.compressThisTrash(trash()); });
    const bool both = waitForLines(started, 2);
    scheduler.userDidCancel();
    pass.join();
    // Checked after the cancel and the join, so the thread has ended before a failed assertion can
    // leave the test.
    ASSERT_TRUE(both);
    EXPECT_EQ(names(), (std::vector<std::string> {"x", "y", "z"})) << "partial archives removed, entries kept";
    const auto pids = lines(started);
    // Three items and two archivers leave one item waiting. A third line would mean that an ended
    // archiver's place was filled once more.
    EXPECT_EQ(pids.size(), 2u) << "no archiver starts after the cancel";
    // Signal 0 delivers nothing and just tests whether the process exists. An ended process that
    // nobody has waited for still counts as existing, so this also shows that the pass collected
    // its archivers.
    for (const auto& pid : pids)
        EXPECT_NE(::kill(std::stoi(pid), 0), 0) << pid << " still runs";
    EXPECT_FALSE(scheduler.lastPassSummary().failed) << "a cancelled archiver is no failure";
}

TEST_F(Compaction, TrashInfoFollowsTheItems)
{
    const fs::path top = mProgram / "Trash";
    fs::create_directories(top / "files");
    fs::create_directories(top / "info");
    // From here on trash() and entry() refer to files/, with info/ beside it. This has to come
    // before the first entry is written.
    mTrash = (top / "files").string();
    writeFile(entry("report.pdf"), "pdf");
    writeFile(top / "info/report.pdf.trashinfo",
              "[Trash Info]\nPath=/home/u/My%20Docs/report.pdf\nDeletionDate=2026-01-02T03:04:05\n");
    writeFile(entry("no-info"), "n");
    // A folder's size is what its files and links hold: 5 + 3 + the link's 5.
    fs::create_directories(entry("tree/sub"));
    writeFile(entry("tree/sub/a"), "12345");
    writeFile(entry("tree/b"), "678");
    // The size of a link is the length of the path it stores, and "sub/a" has five characters.
    fs::create_symlink("sub/a", entry("tree/link"));
    writeFile(top / "info/tree.trashinfo", "[Trash Info]\nPath=/home/u/tree\nDeletionDate=2026-01-02T03:04:05\n");
    // The disk space it took, as du counts it: every folder's and file's blocks.
    const std::uint64_t treeDisk = measureTree(entry("tree")).allocated;
    compressor().compressThisTrash(trash());

    EXPECT_EQ(names(), (std::vector<std::string> {"no-info.zip", "report.pdf.zip", "tree.zip"}));
    EXPECT_FALSE(fs::exists(top / "info/report.pdf.trashinfo"));
    // An item that had no trash info gets none for its archive; nothing is made up for it.
    EXPECT_FALSE(fs::exists(top / "info/no-info.zip.trashinfo"));
    const auto info = readFile(top / "info/report.pdf.zip.trashinfo");
    // The extension is added to the path as it stands in the old info. The %20 must come through
    // unchanged: encoding it a second time would turn it into %2520.
    EXPECT_NE(info.find("Path=/home/u/My%20Docs/report.pdf.zip\n"), std::string::npos) << info;
    EXPECT_NE(info.find("DeletionDate=2026-01-02T03:04:05\n"), std::string::npos) << info;
    EXPECT_NE(info.find("\nX-Brellow-OriginalSize=3\n"), std::string::npos) << info;
    EXPECT_EQ(readFile(top / "info/tree.zip.trashinfo"),
              "[Trash Info]\nPath=/home/u/tree.zip\nDeletionDate=2026-01-02T03:04:05\nX-Brellow-OriginalSize=13\n"
              "X-Brellow-OriginalDiskSize=" +
                  std::to_string(treeDisk) + "\n");
}

namespace {

// A trash directory of the test's own with files/ and info/.
std::filesystem::path makeTrashDirectory(const TempDir& program, std::string& trashFolder)
{
    // The second parameter receives the path of files/. The callers pass the fixture's own member,
    // so calling this at the start of a test redirects all later uses of trash() and entry().
    const fs::path top = program / "Trash";
    fs::create_directories(top / "files");
    fs::create_directories(top / "info");
    trashFolder = (top / "files").string();
    return top;
}

std::string infoText(const std::string& path)
{
    // The path is inserted as it is, without percent encoding, so callers pass paths that need
    // none.
    return "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-01-02T03:04:05\n";
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search goes on one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

TEST_F(Compaction, RemainderThatCannotBeRemovedIsPackedOnceAndLeftAloneWhileUnchanged)
{
    // A removal tool that cannot remove proj/sub/keep and says so.
    fs::remove(mProgram / "srm");
    // find works from the inside out and deletes everything but files named keep. The folder sub
    // is not empty then and stays, so three entries remain: proj, proj/sub and proj/sub/keep. That
    // is the 3 in the log line expected below.
    writeScript(mProgram / "srm", "for last; do :; done\nfind \"$last\" -mindepth 1 ! -name keep -delete 2>/dev/null\n"
                                  "exit 1\n");
    set(keys::kSecureDelete, PrefValue::fromBool(true));
    fs::create_directories(entry("proj/sub"));
    writeFile(entry("proj/a"), "a");
    writeFile(entry("proj/sub/keep"), "k");
    writeFile(entry("proj/sub/b"), "b");

    auto& scheduler = compressor();
    StderrCapture log;
    scheduler.runPassNow({{trash()}});
    scheduler.runPassNow({{trash()}});
    // A helper started afresh knows the remainder too.
    Compressor restarted(mLoop, mPoster, mProgram.str());
    // The remainder was changed a moment ago by the removal tool. With a settle time above zero
    // this object could pass it over as still being written, and the test would prove nothing
    // about remembered remainders.
    restarted.packer().setSettleTime(std::chrono::seconds(0));
    restarted.runPassNow({{trash()}});
    const std::string logged = log.text();
    // Three passes have run. Had one of the later two packed the remainder as a fresh item, there
    // would be a "proj 1.zip" as well.
    EXPECT_EQ(names(), (std::vector<std::string> {"proj", "proj.zip"}));
    EXPECT_EQ(occurrences(logged, "Successfully compacted trash item named: " + trash() + "/proj\n"), 1) << logged;
    EXPECT_EQ(occurrences(logged, "What remains of trash item named: " + trash() +
                                      "/proj is left alone: 3 entries, "
                                      "among them " +
                                      trash() + "/proj/sub\n"),
              1)
        << logged;
    EXPECT_EQ(occurrences(logged, "Could not remove item named: " + trash() + "/proj (" + (mProgram / "srm").string() +
                                      ": exit status 1)"),
              1)
        << logged;

    // Once the remainder changes, it is an item like any other again.
    writeFile(entry("proj/new"), "n");
    restarted.compressThisTrash(trash());
    // The changed remainder is packed under the next free name. The folder itself is still there,
    // because the removal tool fails on keep again.
    EXPECT_EQ(names(), (std::vector<std::string> {"proj", "proj 1.zip", "proj.zip"}));
}

TEST_F(Compaction, AnotherEntrysTrashInfoIsNeverTouched)
{
    const fs::path top = makeTrashDirectory(mProgram, mTrash);
    writeFile(entry("A"), "mine");
    writeFile(top / "info/A.trashinfo", infoText("/home/u/A"));
    // Info of an entry another program is trashing, without its item yet.
    writeFile(top / "info/B.zip.trashinfo", infoText("/home/u/theirs-b.zip"));
    writeFile(entry("B"), "mine too");
    writeFile(top / "info/B.trashinfo", infoText("/home/u/B"));
    const std::string aDisk = std::to_string(measureTree(entry("A")).allocated);
    const std::string bDisk = std::to_string(measureTree(entry("B")).allocated);
    // While A is being packed, another program starts trashing an "A.zip".
    writeScript(mProgram / "7za", "for a; do archive=$p; p=$a; done\nprintf zip > \"$archive\"\n"
                                  "case \"$p\" in */A) printf '" +
                                      infoText("/home/u/theirs-a.zip") + "' > '" +
                                      (top / "info/A.zip.trashinfo").string() + "';; esac\n");
    compressor().compressThisTrash(trash());

    EXPECT_EQ(names(), (std::vector<std::string> {"A 1.zip", "B 1.zip"}));
    EXPECT_EQ(readFile(top / "info/A.zip.trashinfo"), infoText("/home/u/theirs-a.zip"));
    EXPECT_EQ(readFile(top / "info/B.zip.trashinfo"), infoText("/home/u/theirs-b.zip"));
    // The file is called "A 1.zip", but its info names /home/u/A.zip: the number avoids a clash
    // inside the Trash and does not go into the path to restore to. The size 4 is the length of
    // "mine", and the 8 below that of "mine too".
    EXPECT_EQ(readFile(top / "info/A 1.zip.trashinfo"),
              infoText("/home/u/A.zip") + "X-Brellow-OriginalSize=4\nX-Brellow-OriginalDiskSize=" + aDisk + "\n");
    EXPECT_EQ(readFile(top / "info/B 1.zip.trashinfo"),
              infoText("/home/u/B.zip") + "X-Brellow-OriginalSize=8\nX-Brellow-OriginalDiskSize=" + bDisk + "\n");
    // The item's own info has to go once the item is packed, or it would describe something that
    // is no longer there.
    EXPECT_FALSE(fs::exists(top / "info/A.trashinfo"));
}

TEST_F(Compaction, EntryChangedInTheLastSecondsWaits)
{
    writeFile(entry("settled"), "s");
    setMtime(entry("settled"), std::time(nullptr) - 60);
    // A folder counts as changed when anything inside it changed.
    fs::create_directories(entry("folder/sub"));
    writeFile(entry("folder/sub/new"), "n");
    // Writing the file gave both folders a fresh time. They are set back 60 seconds, beyond the
    // settle time of 30, so the file deep inside is the one recent thing left and the pass has to
    // look into the tree to find it.
    setMtime(entry("folder"), std::time(nullptr) - 60);
    setMtime(entry("folder/sub"), std::time(nullptr) - 60);
    auto& scheduler = compressor();
    scheduler.packer().setSettleTime(std::chrono::seconds(30));
    StderrCapture log;
    scheduler.compressThisTrash(trash());
    EXPECT_EQ(names(), (std::vector<std::string> {"folder", "settled.zip"}));
    EXPECT_NE(log.text().find("Trash item named: " + trash() +
                              "/folder is still being written; it waits for the "
                              "next pass"),
              std::string::npos)
        << log.text();
}

TEST_F(Compaction, LeftoversOfAnInterruptedPassAreCleared)
{
    const fs::path top = makeTrashDirectory(mProgram, mTrash);
    fs::create_directory(entry(".brellow-partial-Ab12Cd"));
    writeFile(entry(".brellow-partial-Ab12Cd/archive.zip"), "partial");
    writeFile(entry(".brellow-partial-Ab12Cd/zi3T4aBc"), "the zip tool's own temporary file");
    writeFile(entry(".srm-AbCdEfGhIj"), "half overwritten");
    // Look-alikes that are not Brellow's are left alone.
    fs::create_directory(entry(".brellow-partial-mine"));
    writeFile(entry(".srm-notmine"), "user's");
    writeFile(top / "info/.brellow-4242-1.tmp", "half an info");
    const auto old = std::time(nullptr) - 3600;
    // The three infos cover the possible outcomes. The one called gone is an hour old and has no
    // item, so it is removed. The one called arriving has no item either but is fresh, and its
    // item may still be on the way. The one called kept is old but has its item.
    for (const char* name : {"gone.trashinfo", "arriving.trashinfo", "kept.trashinfo"})
        writeFile(top / "info" / name, infoText("/x"));
    setMtime(top / "info/gone.trashinfo", old);
    setMtime(top / "info/kept.trashinfo", old);
    writeFile(entry("kept"), "k"); // being trashed right now: its info came first

    StderrCapture log;
    // Calls the clean-up by itself, without a pass. The entry "kept" would otherwise be packed and
    // its info renamed.
    compressor().recovery().clearLeftovers(trash(), Settings::read(store()));
    EXPECT_EQ(names(), (std::vector<std::string> {".brellow-partial-mine", ".srm-notmine", "kept"}));
    std::vector<std::string> infos;
    for (const auto& item : fs::directory_iterator(top / "info"))
        infos.push_back(item.path().filename().string());
    std::sort(infos.begin(), infos.end());
    EXPECT_EQ(infos, (std::vector<std::string> {"arriving.trashinfo", "kept.trashinfo"}));
    EXPECT_NE(log.text().find("Removed a partial archive left by an interrupted pass: " + trash() +
                              "/.brellow-partial-Ab12Cd\n"),
              std::string::npos);
    EXPECT_NE(log.text().find("Removed trash info without its item: " + (top / "info/gone.trashinfo").string()),
              std::string::npos);
}

TEST_F(Compaction, AnArchiveNameHeldOnlyByTrashInfoIsTaken)
{
    const fs::path top = makeTrashDirectory(mProgram, mTrash);
    // An item being trashed right now: its info comes before the item.
    writeFile(top / "info/r.zip.trashinfo", infoText("/x"));
    auto& packer = compressor().packer();
    // There is no r.zip in files/, yet the info alone holds the name. Taking it would leave two
    // entries sharing one info file.
    EXPECT_EQ(packer.uniqueFilename("r", trash(), "zip"), trash() + "/r 1.zip");
    // Without an info folder, or with a file in its place, no info holds a name.
    fs::remove_all(top / "info");
    EXPECT_EQ(packer.uniqueFilename("r", trash(), "zip"), trash() + "/r.zip");
    writeFile(top / "info", "not a folder");
    EXPECT_EQ(packer.uniqueFilename("r", trash(), "zip"), trash() + "/r.zip");
}

TEST_F(Compaction, RemovalInterruptedByAKillIsFinishedNotPackedAgain)
{
    fs::create_directories(entry("notes"));
    writeFile(entry("notes/left"), "what the killed removal did not reach");
    // The complete archive, which the recovery tests.
    ASSERT_EQ(std::system(("cd '" + trash() + "' && 7za a -tzip notes.zip notes >/dev/null").c_str()), 0);
    // Writes the note that stands in the journal while an item is being removed, and leaves out
    // the matching end. This is the state a kill in the middle of a removal leaves behind.
    removaljournal::begin({trash() + "/notes", trash() + "/notes.zip"});
    StderrCapture log;
    compressor().runPassNow({{trash()}});
    // Half an item was left. Packing it anew would have added a "notes 1.zip" with the incomplete
    // content beside the whole archive.
    EXPECT_EQ(names(), std::vector<std::string> {"notes.zip"});
    EXPECT_TRUE(removaljournal::pending().empty());
    EXPECT_NE(log.text().find("Finishing the interrupted removal of trash item named: " + trash() + "/notes"),
              std::string::npos)
        << log.text();
}

// A test of the noted archive that did not come to a verdict (the tester was
// killed) removes nothing: the item may be half removed, the archive its only
// whole copy.
TEST_F(Compaction, ANotedArchiveThatCouldNotBeTestedIsKeptAndStaysNoted)
{
    fs::create_directories(entry("notes"));
    writeFile(entry("notes/left"), "what the killed removal did not reach");
    ASSERT_EQ(std::system(("cd '" + trash() + "' && 7za a -tzip notes.zip notes >/dev/null").c_str()), 0);
    // The script kills itself when asked to test an archive and passes all other commands to the
    // real 7za. The tester thus ends by a signal and without an exit status, which says nothing
    // about whether the archive is sound.
    writeScript(mProgram / "7za", "[ \"$1\" = t ] && kill -KILL $$\nexec /usr/bin/7za \"$@\"\n");
    removaljournal::begin({trash() + "/notes", trash() + "/notes.zip"});
    StderrCapture log;
    // Nor is the item packed a second time meanwhile.
    compressor().runPassNow({{trash()}});
    EXPECT_EQ(names(), (std::vector<std::string> {"notes", "notes.zip"}));
    // The note has to survive, since it is what tells the next pass that this item belongs to that
    // archive.
    EXPECT_EQ(removaljournal::pending().size(), 1u);
    EXPECT_NE(log.text().find("The archive " + trash() + "/notes.zip of trash item named: " + trash() +
                              "/notes could not be tested; the next pass looks again"),
              std::string::npos)
        << log.text();
    // Takes away the note that the pass rightly left, so that nothing is pending when the test
    // ends.
    removaljournal::end();
}

// --- expiry ---

namespace {

// An empty optional stands for a key that is not stored. The fields hold PrefValue instead of
// bool, int and text so that a case can store a value of the wrong kind.
struct ExpiryCase {
    const char* name;
    std::optional<PrefValue> autoDelete, count, period;
    std::optional<std::string> expected; // local time of the expiry, or none
};

// Ten minutes, an age of exact seconds.
Settings tenMinutes()
{
    Settings settings;
    settings.autoDelete = true;
    settings.numberOf = 10;
    settings.period = TimeUnit::Minute;
    return settings;
}

} // namespace

// When an archive deleted at a given moment expires, by the stored settings.
TEST_F(Compaction, ExpiryMomentForEachUnit)
{
    // The zone is fixed because the clocks there go forward on 29 March 2026. Three days from 27
    // March 12:30 are then 71 hours, yet the expected time is 12:30 again: days and longer units
    // keep the time of day, while minutes and hours are exact spans.
    const ScopedEnv zone("TZ", "Europe/Berlin");
    const auto on = PrefValue::fromBool(true);
    auto n = [](int count) { return PrefValue::fromInt(count); };
    auto s = [](const char* text) { return PrefValue::fromString(text); };
    const ExpiryCase cases[] = {
        {"nothing stored", {}, {}, {}, {}},
        {"on alone: one month", on, {}, {}, "2026-04-27T12:30:00"},
        {"30 minutes", on, n(30), s("Minute(s)"), "2026-03-27T13:00:00"},
        {"5 hours", on, n(5), s("Hour(s)"), "2026-03-27T17:30:00"},
        {"3 days across the clock change", on, n(3), s("Day(s)"), "2026-03-30T12:30:00"},
        {"2 weeks", on, n(2), s("Week(s)"), "2026-04-10T12:30:00"},
        {"13 months", on, n(13), s("Month(s)"), "2027-04-27T12:30:00"},
        {"2 years", on, n(2), s("Year(s)"), "2028-03-27T12:30:00"},
        {"off", PrefValue::fromBool(false), n(1), s("Day(s)"), {}},
        {"switch of another kind", s("true"), n(1), s("Day(s)"), {}},
        {"count 0", on, n(0), s("Day(s)"), {}},
        {"count of another kind", on, s("3"), s("Day(s)"), {}},
        {"negative count", on, n(-3), s("Day(s)"), {}},
        {"unknown unit", on, n(1), s("Fortnight"), {}},
        {"unit of another kind", on, n(1), n(2), {}},
    };
    const auto deleted = localTime(2026, 3, 27, 12, 30);
    for (const auto& c : cases) {
        store({{keys::kAutoDelete, c.autoDelete}, {keys::kNumberOf, c.count}, {keys::kPeriod, c.period}});
        const auto date = Settings::read(store()).expiresAt(deleted);
        // Must hold before the comparison below, which reads both optionals. It also covers the
        // cases that expect no date at all: a switch, count or unit that cannot be used means that
        // nothing expires.
        ASSERT_EQ(date.has_value(), c.expected.has_value()) << c.name;
        if (date) {
            EXPECT_EQ(localText(*date), *c.expected) << c.name;
        }
    }
}

// An archive goes once it is older than the age: one trashed exactly the age
// ago stays.
TEST_F(Compaction, ArchivesOlderThanTheAgeGo)
{
    const std::time_t cut = 1'700'000'000;
    // With an age of ten minutes the limit falls exactly on cut. An archive dated cut is as old as
    // the age and stays, while one dated cut - 1 is a second older and goes.
    const auto now = clockTime(cut) + std::chrono::minutes(10);
    writeFile(entry("equal.zip"), "");
    setMtime(entry("equal.zip"), cut);
    writeFile(entry("older.7z"), "");
    setMtime(entry("older.7z"), cut - 1);
    // Links are judged by their own date.
    TempDir outside;
    writeFile(outside / "old-target", "t");
    // The two links have dates opposite to their targets: the new link points at an old file, and
    // the old link at a new one. Judging by the target would reverse both outcomes.
    setMtime(outside / "old-target", cut - 1000);
    fs::create_symlink(outside / "old-target", entry("new-link.zip"));
    setMtime(entry("new-link.zip"), cut + 10);
    writeFile(outside / "new-target", "t");
    fs::create_symlink(outside / "new-target", entry("old-link.zip"));
    setMtime(entry("old-link.zip"), cut - 10);

    auto& scheduler = compressor();
    for (const auto& name : names())
        scheduler.expiry().removeArchive(trash() + "/" + name, tenMinutes(), now);
    EXPECT_EQ(names(), (std::vector<std::string> {"equal.zip", "new-link.zip"}));
    // The expired link was removed by itself, and its target outside the Trash is still there.
    EXPECT_TRUE(fs::exists(outside / "new-target"));

    // Without an age nothing expires.
    scheduler.expiry().removeArchive(trash() + "/equal.zip", Settings {}, now + std::chrono::hours(1));
    EXPECT_TRUE(fs::exists(entry("equal.zip")));
}

// An entry ages from the DeletionDate of its trash info when it has a sound
// one, else from its modification time.
TEST_F(Compaction, ExpiryCountsFromTheDeletionDate)
{
    const std::time_t cut = 1'700'000'000;
    const auto now = clockTime(cut) + std::chrono::minutes(10);
    const fs::path info = fs::path(trash()).parent_path() / "info";
    fs::create_directories(info);
    // An empty date means that the entry gets no trash info at all, which is another case than an
    // info with a damaged date.
    const auto trashed = [&](const std::string& name, std::time_t modified, const std::string& deletionDate) {
        writeFile(entry(name), "");
        setMtime(entry(name), modified);
        if (!deletionDate.empty())
            writeFile(info / (name + ".trashinfo"),
                      "[Trash Info]\nPath=/home/u/" + name + "\nDeletionDate=" + deletionDate + "\n");
    };
    // A DeletionDate is written in local time without a zone, so the moments are turned into local
    // text here. The result has 19 characters and fits the buffer.
    const auto local = [](std::time_t when) {
        std::tm parts {};
        ::localtime_r(&when, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
        return std::string(text);
    };
    constexpr std::time_t kDay = 24 * 3600;
    struct Case {
        const char* name;
        std::time_t modified;
        std::string deletionDate;
        bool kept;
    };
    // The limit is cut again. In the first three cases date and modification time disagree or meet
    // the limit exactly, so the date must be what decides. The last two have a date that cannot be
    // read, or a day that does not exist, 30 February; there the modification time decides, ten
    // seconds to either side.
    const Case cases[] = {
        {"report.zip", cut - 700 * kDay, local(cut + kDay), true},    // old file, trashed recently
        {"packed long ago.7z", cut + 3600, local(cut - kDay), false}, // archive of an item trashed long ago
        {"at the cut.zip", cut - kDay, local(cut), true},
        {"no info old.zip", cut - 10, "", false},
        {"no info new.zip", cut + 10, "", true},
        {"damaged old.zip", cut - 10, "yesterday", false},
        {"damaged new.zip", cut + 10, "2023-02-30T10:00:00", true},
    };
    for (const Case& c : cases)
        trashed(c.name, c.modified, c.deletionDate);

    auto& scheduler = compressor();
    for (const Case& c : cases)
        scheduler.expiry().removeArchive(entry(c.name).string(), tenMinutes(), now);

    for (const Case& c : cases) {
        // symlink_status asks about the entry itself and does not follow a link.
        EXPECT_EQ(fs::exists(fs::symlink_status(entry(c.name))), c.kept) << c.name;
        if (!c.deletionDate.empty()) {
            // Info and archive share one fate: the info of an expired archive goes with it, and
            // that of a kept one stays.
            EXPECT_EQ(fs::exists(info / (std::string(c.name) + ".trashinfo")), c.kept) << c.name;
        }
    }
}

TEST_F(Compaction, PassExpiresArchivesWithTheStoredAge)
{
    set(keys::kAutoDelete, PrefValue::fromBool(true));
    set(keys::kNumberOf, PrefValue::fromInt(30));
    set(keys::kPeriod, PrefValue::fromString("Minute(s)"));
    writeFile(entry("old.zip"), "");
    // The stored age is 30 minutes and the two archives are 31 and 29 minutes old. A minute to
    // each side leaves room for a slow run, as the pass uses the real clock.
    setMtime(entry("old.zip"), std::time(nullptr) - 31 * 60);
    writeFile(entry("recent.zip"), "");
    setMtime(entry("recent.zip"), std::time(nullptr) - 29 * 60);
    compressor().compressThisTrash(trash());
    EXPECT_EQ(names(), std::vector<std::string> {"recent.zip"});
}

// --- what an item or a setting must never make a pass do ---

TEST_F(Compaction, OnlyZipAndSevenZipAreFormatsAndNothingIsPackedTwice)
{
    const struct {
        const char* stored;
        const char* archive;
        bool logged;
    } cases[] = {
        {"tar", "x.zip", true},  {"7Z", "x.zip", true}, {"", "x.zip", true},
        {"zip", "x.zip", false}, {"7z", "x.7z", false},
    };
    auto& scheduler = compressor();
    for (const auto& c : cases) {
        // The cases share one Trash folder, so the archive of the case before has to go; otherwise
        // the new x would be packed to "x 1.zip".
        for (const auto& name : names())
            fs::remove(entry(name));
        writeFile(entry("x"), "x");
        set(keys::kArchiveFormat, PrefValue::fromString(c.stored));
        StderrCapture log;
        // After the first pass the folder holds just the archive. Two more passes show that it is
        // not taken for an item and packed into an x.zip.zip or the like.
        for (int pass = 0; pass < 3; ++pass)
            scheduler.compressThisTrash(trash());
        EXPECT_EQ(names(), std::vector<std::string> {c.archive}) << c.stored;
        const std::string line = "Unknown archive format " + std::string(c.stored) + "; zip is used\n";
        EXPECT_EQ(log.text().find(line) != std::string::npos, c.logged) << c.stored;
    }
}

TEST_F(Compaction, FutureModificationTimeIsNotBeingWritten)
{
    const std::time_t now = std::time(nullptr);
    const std::time_t monthAhead = now + 31 * 24 * 3600;
    const struct {
        const char* name;
        std::time_t inside; // the newest time inside the folder
        bool packed;
    } cases[] = {
        {"a month ahead", monthAhead, true},
        {"a year ahead", now + 366 * 24 * 3600, true},
        {"written just now", now, false},
        {"an hour ago", now - 3600, true},
    };
    for (const auto& c : cases) {
        fs::create_directories(entry(c.name));
        writeFile(entry(c.name) / "file", "f");
        setMtime(entry(c.name) / "file", c.inside);
        // A file from the future beside it hides nothing.
        writeFile(entry(c.name) / "from the future", "f");
        setMtime(entry(c.name) / "from the future", monthAhead);
        // Comes last, since writing the two files set the folder's time to the present. Left that
        // way, the folder itself would look recently written and hold back every case.
        setMtime(entry(c.name), monthAhead);
    }
    auto& scheduler = compressor();
    // With 30 seconds, the file an hour old is settled and the one written just now is not. In
    // that last case the future files beside it are newer, so looking at the newest time alone
    // would miss it.
    scheduler.packer().setSettleTime(std::chrono::seconds(30));
    scheduler.compressThisTrash(trash());
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(entry(std::string(c.name) + ".zip")), c.packed) << c.name;
        EXPECT_EQ(fs::exists(entry(c.name)), !c.packed) << c.name;
    }
}

TEST_F(Compaction, RemovalThatEndedBeforeTheKillLeavesNoTrashInfoBehind)
{
    const fs::path top = makeTrashDirectory(mProgram, mTrash);
    writeFile(entry("notes.zip"), "the complete archive");
    writeFile(top / "info/notes.trashinfo", infoText("/home/u/notes"));
    writeFile(top / "info/notes.zip.trashinfo", infoText("/home/u/notes.zip"));
    // The journal of a removal whose rm had ended when the helper was killed.
    removaljournal::begin({trash() + "/notes", trash() + "/notes.zip"});
    compressor().runPassNow({{trash()}});
    EXPECT_EQ(names(), std::vector<std::string> {"notes.zip"});
    EXPECT_FALSE(fs::exists(top / "info/notes.trashinfo"));
    EXPECT_TRUE(fs::exists(top / "info/notes.zip.trashinfo"));
    EXPECT_TRUE(removaljournal::pending().empty());
}

TEST_F(Compaction, VanishedTrashFolderIsNeverMadeAgain)
{
    // The volume went away: its mount point is an empty folder.
    const fs::path mountPoint = mProgram / "volume";
    fs::create_directory(mountPoint);
    const std::string gone = (mountPoint / ".Trash-0/files").string();
    auto& scheduler = compressor();
    // Asking for a name in a folder that is missing gives the first choice and must not create the
    // folder.
    EXPECT_EQ(scheduler.packer().uniqueFilename("a", gone, "zip"), gone + "/a.zip");
    scheduler.runPassNow({{gone}});
    // An empty mount point shows that neither .Trash-0 nor files was made. Otherwise they would
    // land on the disk beneath the mount point and be hidden when the volume returns.
    EXPECT_TRUE(fs::is_empty(mountPoint));
}

TEST_F(Compaction, ItemIsKeptAndItsArchiveTakenBackWhenTheRemovalJournalCannotBeWritten)
{
    TempDir state;
    const struct {
        const char* name;
        std::function<void()> block;
    } cases[] = {
        {"state folder is a file", [&] { writeFile(state / "brellow", "in the way"); }},
        {"journal's name is a folder",
         [&] {
             fs::remove(state / "brellow");
             // The entry x keeps the folder from being empty, so it cannot simply be removed or
             // replaced by a file of the same name.
             fs::create_directories(state / "brellow/removal-in-progress/x");
         }},
    };
    // Points the state folder at a temporary one, so that blocking the journal harms nothing of
    // the user's.
    const ScopedEnv stateHome("XDG_STATE_HOME", state.str());
    auto& scheduler = compressor();
    for (const auto& c : cases) {
        for (const auto& name : names())
            fs::remove(entry(name));
        c.block();
        writeFile(entry("item"), "keep me");
        StderrCapture log;
        scheduler.compressThisTrash(trash());
        // Without a note, a kill during the removal would leave half an item that looks like a
        // whole one. The removal therefore must not start, and the archive goes again so that the
        // next pass does not leave two.
        EXPECT_EQ(names(), std::vector<std::string> {"item"}) << c.name;
        EXPECT_NE(log.text().find("Trash item named: " + trash() +
                                  "/item is kept and its archive taken back: the removal journal could not be "
                                  "written\n"),
                  std::string::npos)
            << c.name;
    }
    // With the journal writable again the next pass packs the item once.
    fs::remove_all(state / "brellow");
    scheduler.compressThisTrash(trash());
    EXPECT_EQ(names(), std::vector<std::string> {"item.zip"});
}

namespace {

// Three items with trash info in a trash directory of the test's own.
class FailedCommit : public CompressorTest {
protected:
    void SetUp() override
    {
        // The base goes first; redirecting the Trash folder before it could be undone by its own
        // set-up.
        CompressorTest::SetUp();
        mTop = makeTrashDirectory(mProgram, mTrash);
        trashItems();
    }
    void trashItems()
    {
        // Both folders are emptied and made anew, so a test with several cases can call this
        // before each one and start from the same three items.
        for (const auto& folder : {mTop / "files", mTop / "info"}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        for (const char* name : {"a", "b", "c"}) {
            writeFile(entry(name), std::string("content of ") + name);
            writeFile(mTop / "info" / (std::string(name) + ".trashinfo"), infoText(std::string("/home/u/") + name));
        }
    }
    std::vector<std::string> infoNames() const
    {
        std::vector<std::string> result;
        for (const auto& item : fs::directory_iterator(mTop / "info"))
            result.push_back(item.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }
    // After a plain pass: each item in one archive, each archive with its info.
    void expectEachPackedOnce()
    {
        // An empty set of steps puts the normal ones back, undoing what a test replaced. The plain
        // names expected below, without numbers, show that no archive of the failed pass was left
        // in the way.
        compressor().packer().setCommitSteps({});
        compressor().compressThisTrash(trash());
        EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b.zip", "c.zip"}));
        EXPECT_EQ(infoNames(), (std::vector<std::string> {"a.zip.trashinfo", "b.zip.trashinfo", "c.zip.trashinfo"}));
    }

    fs::path mTop;
};

} // namespace

TEST_F(FailedCommit, TakesBackTheBatchsArchivesAndTheNextPassPacksEachItemOnce)
{
    const std::string b = trash() + "/b";
    // Each case replaces one step in a fresh CommitSteps and leaves the others as they are. The
    // order of the commit shows in the cases: sync the archives in the work folder, give them
    // their names, sync again, write the journal, then remove the items.
    const struct {
        const char* name;
        std::function<void(CommitSteps&)> fail;
        std::vector<std::string> left; // in files/ after the failed pass
        std::string line;
        // Once the archives were placed, a failed sync keeps the note: a cut
        // may bring one back beside its item.
        bool noted = false;
    } cases[] = {
        {"sync",
         [](CommitSteps& steps) {
             steps.makeDurable = [](const std::vector<std::string>&) { return std::string("/t: Input/output error"); };
         },
         {"a", "b", "c"},
         " and 2 more are kept and their archives taken back: the archives could not be synced (/t: Input/output "
         "error)\n"},
        {"sync of the archives' names",
         [t = trash()](CommitSteps& steps) {
             steps.makeDurable = [t](const std::vector<std::string>& paths) {
                 // The step runs twice in a batch, with paths in the work folder first and with
                 // the final ones later. The parent of the first path tells them apart, so here
                 // the first sync is real and the second fails.
                 return parentPath(paths.front()) == t ? std::string("/t: Input/output error")
                                                       : PassBatch::makeDurable(paths);
             };
         },
         {"a", "b", "c"},
         " and 2 more are kept and their archives taken back: the archives could not be synced (/t: Input/output "
         "error)\n",
         true},
        {"rename of one archive",
         [b](CommitSteps& steps) {
             steps.moveIntoPlace = [b](const std::string& from, const std::string& to) {
                 if (to == b + ".zip") {
                     // The caller reads errno for the reason, and EIO becomes the "Input/output
                     // error" in the log line. The other archives go through the real rename, so
                     // one failure costs the batch a single item.
                     errno = EIO;
                     return false;
                 }
                 return renameNoReplace(AT_FDCWD, from, AT_FDCWD, to);
             };
         },
         {"a.zip", "b", "c.zip"},
         "Could not compact trash item named: " + b + " (Input/output error)\n"},
        {"journal",
         [](CommitSteps& steps) {
             steps.writeJournal = [](const std::vector<removaljournal::Removal>&) { return false; };
         },
         {"a", "b", "c"},
         " and 2 more are kept and their archives taken back: the removal journal could not be written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trashItems();
        CommitSteps steps;
        c.fail(steps);
        compressor().packer().setCommitSteps(steps);
        StderrCapture log;
        compressor().compressThisTrash(trash());
        EXPECT_EQ(names(), c.left);
        EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
        for (const auto& name : c.left)
            EXPECT_TRUE(fs::exists(mTop / "info" / (name + ".trashinfo"))) << name;
        // Each of the three items has one info file at the end, under its own name or that of its
        // archive. A fourth would belong to an archive that is gone.
        EXPECT_EQ(infoNames().size(), 3u) << "no info of an archive that was taken back";
        // In the case marked as noted all three removals stay in the journal although the pass is
        // over; in the others nothing is pending.
        EXPECT_EQ(removaljournal::pending().size(), c.noted ? 3u : 0u);
        // Clears those notes, so that the plain pass below and the next case do not start with
        // removals still pending.
        removaljournal::end();
        expectEachPackedOnce();
    }
}

TEST_F(FailedCommit, ItemWrittenAfterTheSyncIsKeptAndPackedOnceLater)
{
    // The test writes into b between the sync of the archives' names and the
    // removals.
    CommitSteps steps;
    // Limits the change to a single write, at the first sync of final names.
    bool written = false;
    steps.makeDurable = [&](const std::vector<std::string>& archivePaths) {
        // The real sync comes first, and the write follows it. The archive of b is complete and
        // durable by then but holds the old content, so removing the item would lose the added
        // text.
        const std::string failure = PassBatch::makeDurable(archivePaths);
        if (parentPath(archivePaths.front()) == trash() && !written)
            std::ofstream(entry("b"), std::ios::app) << " and more";
        written = written || parentPath(archivePaths.front()) == trash();
        return failure;
    };
    compressor().packer().setCommitSteps(steps);
    StderrCapture log;
    compressor().compressThisTrash(trash());
    EXPECT_EQ(names(), (std::vector<std::string> {"a.zip", "b", "c.zip"}));
    EXPECT_EQ(readFile(entry("b")), "content of b and more");
    EXPECT_EQ(infoNames(), (std::vector<std::string> {"a.zip.trashinfo", "b.trashinfo", "c.zip.trashinfo"}));
    EXPECT_NE(log.text().find("Trash item named: " + trash() +
                              "/b changed while being compacted; it waits for the next pass\n"),
              std::string::npos)
        << log.text();
    // Counted as changed, which separates it from an item whose archiver failed.
    EXPECT_EQ(compressor().lastPassSummary().changed, 1u);
    EXPECT_TRUE(removaljournal::pending().empty());

    expectEachPackedOnce();
    TempDir out;
    // The second archive has to hold the added text too; a b.zip left over from the first pass
    // would not.
    extract(entry("b.zip"), out.path());
    EXPECT_EQ(readFile(out / "b"), "content of b and more");
}

TEST_F(Compaction, ItemHoldingAMountPointIsLeftInPlace)
{
    // A file system mounted inside an item (another device), and a folder
    // bind-mounted from the same file system (found in the mount table).
    fs::create_directories(entry("stick/mnt"));
    fs::create_directories(entry("bound"));
    TempDir elsewhere;
    writeFile(elsewhere / "precious", "do not touch");
    // The result holds the reason when mounting fails. Without the right to mount privately the
    // test is skipped; once the first mount has worked, a failure of the second is a real one.
    if (const auto why = mountPrivately("tmpfs", "tmpfs", entry("stick/mnt").string()))
        GTEST_SKIP() << "no private mount namespace: " << *why;
    ASSERT_EQ(mountPrivately("bind", elsewhere.str(), entry("bound").string()), std::nullopt);
    // Written after the mount, so that the file lies in the mounted file system. A file put there
    // earlier would be covered by it.
    writeFile(entry("stick/mnt/precious"), "do not touch");
    writeFile(entry("plain"), "p");

    StderrCapture log;
    compressor().compressThisTrash(trash());
    const std::string logged = log.text();
    EXPECT_EQ(names(), (std::vector<std::string> {"bound", "plain.zip", "stick"}));
    EXPECT_EQ(compressor().lastPassSummary().mountPoints, 2u) << "the summary says why they stayed";
    EXPECT_EQ(readFile(entry("stick/mnt/precious")), "do not touch");
    EXPECT_EQ(readFile(elsewhere / "precious"), "do not touch");
    // The log names the mount point and not just the item: for stick it lies deeper inside, for
    // bound it is the item itself.
    for (const auto& [item, mount] : {std::pair {"stick", "stick/mnt"}, std::pair {"bound", "bound"}}) {
        EXPECT_NE(logged.find("Trash item named: " + trash() + "/" + item + " is or holds a mount point (" + trash() +
                              "/" + mount + "); it is left in place\n"),
                  std::string::npos)
            << logged;
    }
    // Both mounts are taken away before the test ends, so that clearing the Trash folder
    // afterwards cannot reach through bound into the folder elsewhere.
    unmountPrivately(entry("stick/mnt").string());
    unmountPrivately(entry("bound").string());
}

TEST_F(Compaction, AgesBeyondTheClocksRangeExpireNothing)
{
    const auto on = PrefValue::fromBool(true);
    // 2147483647 is the largest number the window stores for a typed age.
    const struct {
        int count;
        const char* unit;
    } cases[] = {
        {1000, "Year(s)"},        {400, "Year(s)"},     {2147483647, "Year(s)"}, {5000, "Month(s)"},
        {2147483647, "Month(s)"}, {200000, "Day(s)"},   {2147483647, "Day(s)"},  {20000, "Week(s)"},
        {2147483647, "Week(s)"},  {3000000, "Hour(s)"}, {2147483647, "Hour(s)"}, {2147483647, "Minute(s)"},
        {200000000, "Minute(s)"},
    };
    writeFile(entry("yesterday.zip"), "");
    setMtime(entry("yesterday.zip"), std::time(nullptr) - 24 * 3600);
    auto& scheduler = compressor();
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.count) + " " + c.unit;
        store({{keys::kAutoDelete, on},
               {keys::kNumberOf, PrefValue::fromInt(c.count)},
               {keys::kPeriod, PrefValue::fromString(c.unit)}});
        const auto now = Compressor::Clock::now();
        const auto expires = Settings::read(store()).expiresAt(now - std::chrono::hours(24));
        // Either answer is right for such an age: no date, or one still to come. A sum that
        // overflowed could land in the past and make yesterday's archive look expired.
        EXPECT_TRUE(!expires || *expires > now) << name;
        scheduler.compressThisTrash(trash());
        EXPECT_TRUE(fs::exists(entry("yesterday.zip"))) << name;
    }
    // Just inside the clock's range, a date is still given.
    store({{keys::kNumberOf, PrefValue::fromInt(200)}, {keys::kPeriod, PrefValue::fromString("Year(s)")}});
    // The switch is still stored from the loop above, so the number and the unit were all that had
    // to be changed.
    const auto now = Compressor::Clock::now();
    const auto expires = Settings::read(store()).expiresAt(now);
    ASSERT_TRUE(expires.has_value());
    // Compared with 199 years of 365 days. The 200 calendar years also hold leap days, so the true
    // date lies well beyond this bound, while a date cut short or wrapped around would not reach
    // it.
    EXPECT_GT(*expires, now + std::chrono::hours(24 * 365 * 199));
}
