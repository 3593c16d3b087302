// Extraction with the real 7za: entries arrive beside what the destination
// holds and never replace it; crafted archives (anti-items, encryption, links
// to pipes, bombs, floods of entries, duplicate names) change nothing, leave
// nothing behind and keep the archive.

#include "ArchiveFixture.h"
#include "ArchiveRestore.h"

#include <fcntl.h>
#include <unistd.h>

using namespace brellow;
using namespace brellow::test;

namespace {

// Packs archives into files(), has extractArchiveInto unpack them with the real 7za into a scratch
// destination, and compares what is on disk before and after. A success must leave the items in
// the destination under names that were free and take the archive and its info record away. A
// refusal must leave the destination as it was, keep the archive and give a reason, which the
// tests match as text. Expected pictures of a folder are taken before the call, so whatever a test
// sets up has to be in place by then.
class Extraction : public ArchiveFixture {
protected:
    // An archive of one top-level file or folder made in the scratch folder.
    fs::path archiveOf(const std::string& archiveName, const std::string& top,
                       const std::vector<std::pair<std::string, std::string>>& files, const std::string& format = "zip")
    {
        // The counter gives each call its own folder (src/1, src/2, ...), so two archives can hold
        // an entry of the same name, as the two notes.txt archives do, without one source
        // overwriting the other.
        const fs::path source = scratch("src/" + std::to_string(++mSources));
        for (const auto& [name, content] : files) {
            fs::create_directories((source / name).parent_path());
            writeFile(source / name, content);
        }
        // Only source / top is packed, so each name in files must be top itself or lie below it.
        const fs::path archive = pack(source / top, archiveName, format);
        writeInfo(archiveName, "/x/" + archiveName);
        return archive;
    }
    int mSources = 0;
};

// Standard input on a terminal nobody types into: a child that asked for a
// password there would wait for ever.
class StdinOnPty {
public:
    StdinOnPty()
    {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process;
        // O_CLOEXEC keeps the master end out of the children.
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The other end can be opened only after grantpt and unlockpt. On failure mSaved stays -1,
        // which makes active() false and leaves standard input alone in the destructor.
        if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0)
            return;
        const int terminal = ::open(::ptsname(mMaster), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // The old standard input has to be saved before dup2 replaces it. The copy dup2 makes does
        // not inherit close-on-exec, so children do get the terminal as descriptor 0.
        mSaved = ::dup(STDIN_FILENO);
        ::dup2(terminal, STDIN_FILENO);
        ::close(terminal);
    }
    // Standard input is put back before the master closes, so it never refers to a terminal that
    // has hung up.
    ~StdinOnPty()
    {
        if (mSaved >= 0) {
            ::dup2(mSaved, STDIN_FILENO);
            ::close(mSaved);
        }
        if (mMaster >= 0)
            ::close(mMaster);
    }
    bool active() const { return mSaved >= 0 && ::isatty(STDIN_FILENO); }

private:
    // Held open for the whole lifetime: closing it would hang up the terminal, and a child reading
    // a password would then get an end or an error instead of waiting.
    int mMaster = -1;
    int mSaved = -1;
};

} // namespace

TEST_F(Extraction, EntriesArriveBesideWhatIsThereAndTheArchiveGoesOnlyThen)
{
    const std::string data(70000, '\x7f');
    const fs::path archive =
        archiveOf("Report 1.zip", "Report", {{"Report/data.bin", data}, {"Report/n ote.txt", "hi"}});
    // The archives' own names differ from their entries' names on purpose: the name that arrives
    // comes from the entry inside, so "notes.txt 1.7z" also yields a notes.txt.
    const fs::path notes = archiveOf("notes.txt.7z", "notes.txt", {{"notes.txt", "old notes"}}, "7z");
    const fs::path again = archiveOf("notes.txt 1.7z", "notes.txt", {{"notes.txt", "older notes"}}, "7z");
    const fs::path linked = archiveOf("d.zip", "d", {{"d/x", "inside"}});

    // The destination holds a newer notes.txt, a folder named like an entry,
    // and a link named like another entry that leads outside.
    const fs::path destination = scratch("My Folder/with  blanks");
    fs::create_directories(destination / "Report");
    writeFile(destination / "Report/mine", "mine");
    writeFile(destination / "notes.txt", "new notes");
    const fs::path outside = scratch("outside");
    fs::create_directories(outside);
    // If extraction followed this link, d/x would land in the outside folder; the link must count
    // as a taken name instead.
    fs::create_directory_symlink(outside, destination / "d");
    const auto outsideBefore = treePicture(outside);

    auto outcome = extractArchiveInto(mRemoval, kSevenZip, archive.string(), destination.string());
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    // A folder that is already there is not merged into: the whole new folder goes beside it, with
    // the suffix at the end of its name. For a file the suffix goes before the extension, as in
    // "notes (extracted).txt".
    EXPECT_EQ(outcome.placed, std::vector<std::string> {(destination / "Report (extracted)").string()});
    EXPECT_EQ(readFile(destination / "Report (extracted)/data.bin"), data);
    EXPECT_EQ(readFile(destination / "Report (extracted)/n ote.txt"), "hi");
    EXPECT_EQ(namesIn(destination / "Report"), std::vector<std::string> {"mine"});

    // The order matters: the first archive finds only notes.txt taken and gets "(extracted)", the
    // second finds both names taken and gets "(extracted 2)".
    for (const auto& [next, expected] :
         {std::pair {notes, "notes (extracted).txt"}, {again, "notes (extracted 2).txt"}}) {
        outcome = extractArchiveInto(mRemoval, kSevenZip, next.string(), destination.string());
        ASSERT_TRUE(outcome.ok) << outcome.reason();
        EXPECT_EQ(outcome.placed, std::vector<std::string> {(destination / expected).string()});
    }
    EXPECT_EQ(readFile(destination / "notes.txt"), "new notes");
    EXPECT_EQ(readFile(destination / "notes (extracted).txt"), "old notes");
    EXPECT_EQ(readFile(destination / "notes (extracted 2).txt"), "older notes");

    outcome = extractArchiveInto(mRemoval, kSevenZip, linked.string(), destination.string());
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(treePicture(outside), outsideBefore);
    EXPECT_EQ(readFile(destination / "d (extracted)/x"), "inside");
    EXPECT_TRUE(fs::is_symlink(destination / "d"));

    EXPECT_FALSE(holdsWorkFolder(destination));
    // All four archives succeeded, so neither an archive nor an info record may remain.
    EXPECT_EQ(namesIn(files()), std::vector<std::string> {});
    EXPECT_EQ(namesIn(info()), std::vector<std::string> {});
}

TEST_F(Extraction, DuplicateEntryNamesKeepBothVersions)
{
    // No info record is written for this archive, and extraction has to succeed without one.
    const fs::path archive = files() / "twice.zip";
    ASSERT_TRUE(python("import sys, zipfile, warnings\n"
                       "warnings.simplefilter('ignore')\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                       "    z.writestr('a.txt', 'first'); z.writestr('a.txt', 'second')\n"
                       "    z.writestr('d/x', '1'); z.writestr('d/x', '2')\n",
                       {archive.string()}));
    const fs::path destination = scratch("out");
    fs::create_directories(destination);

    const auto outcome = extractArchiveInto(mRemoval, kSevenZip, archive.string(), destination.string());
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    std::vector<std::string> contents;
    // Keeps only what follows the first colon of each description, so a file shows its content and
    // the folder d shows nothing.
    for (const auto& [path, what] : treePicture(destination))
        contents.push_back(path + "=" + what.substr(what.find(':') + 1));
    // The earlier entry keeps its name and the later one gets "_1" before the extension: a.txt and
    // a_1.txt, x and x_1.
    EXPECT_EQ(contents, (std::vector<std::string> {"a.txt=first", "a_1.txt=second", "d=", "d/x=1", "d/x_1=2"}));
}

TEST_F(Extraction, CraftedArchivesChangeNothingAndAreKept)
{
    const fs::path source = scratch("plain");
    fs::create_directories(source);
    writeFile(source / ".bashrc", "new rc");
    writeFile(source / "keep.txt", "keep");
    // Builds "a", the given switches, -spd, the archive and keep.txt, in that order; -spd has the
    // archiver take names literally.
    const auto packed = [&](const std::string& name, std::vector<std::string> options) {
        options.insert(options.begin(), "a");
        options.insert(options.end(), {"-spd", (files() / name).string(), (source / "keep.txt").string()});
        EXPECT_TRUE(run(kSevenZip, options));
    };
    packed("encrypted.zip", {"-tzip", "-psecret"});
    packed("encrypted.7z", {"-t7z", "-psecret"});
    // With the headers encrypted too, even listing the entries needs the password, so a prompt
    // could come before any unpacking.
    packed("hidden names.7z", {"-t7z", "-psecret", "-mhe=on"});
    // Anti-items: an update that records ".bashrc" as deleted.
    ASSERT_TRUE(run(kSevenZip, {"a", "-t7z", (scratch("base.7z")).string(), (source / ".bashrc").string(),
                                (source / "keep.txt").string()}));
    // Has to go before the update, which then finds .bashrc in the base archive but not on disk
    // and records an anti-item for it in the new anti.7z.
    fs::remove(source / ".bashrc");
    runToCompletion(kSevenZip,
                    {"u", scratch("base.7z").string(), "-up0q3x2z0!" + (files() / "anti.7z").string(),
                     (source / ".bashrc").string(), (source / "keep.txt").string()},
                    ChildProcess::Output::Discard);
    // The update's exit status is not looked at; what counts is that the archive was made.
    ASSERT_TRUE(fs::exists(files() / "anti.7z"));
    writeFile(files() / "damaged.zip", "PK\x03\x04 no archive");
    // Nothing ever writes to these pipes, so opening one for reading would block. One is reached
    // through a link and one directly, as the two are refused for different reasons.
    ASSERT_EQ(::mkfifo(scratch("fifo").c_str(), 0600), 0);
    fs::create_symlink(scratch("fifo"), files() / "pipe.zip");
    ASSERT_EQ(::mkfifo((files() / "fifo.7z").c_str(), 0600), 0);

    struct Case {
        const char* archive;
        const char* reason;
        // Only the last case replaces this, with a path where no program exists, to make the start
        // itself fail.
        std::string sevenZip = kSevenZip;
    };
    const Case cases[] = {
        {"anti.7z", "it holds anti-items"},
        {"encrypted.zip", "it is encrypted; extract it with 7za yourself"},
        {"encrypted.7z", "it is encrypted; extract it with 7za yourself"},
        {"hidden names.7z", "it is encrypted; extract it with 7za yourself"},
        {"pipe.zip", "it is a symbolic link"},
        {"fifo.7z", "it is not a regular file"},
        {"damaged.zip", "the archiver cannot read it"},
        {"encrypted.zip", "could not be started", scratch("no-7za").string()},
    };
    // The destination holds the names the archives would write.
    const fs::path destination = scratch("home");
    fs::create_directories(destination);
    writeFile(destination / ".bashrc", "my rc");
    writeFile(destination / "keep.txt", "my keep");
    const auto before = treePicture(destination);
    const auto trashBefore = treePicture(files().parent_path());

    const StdinOnPty terminal;
    // Without a terminal on standard input a password prompt would not hang, and the encrypted
    // cases would prove less.
    ASSERT_TRUE(terminal.active());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // check.
        StderrCapture log;
        const auto outcome =
            extractArchiveInto(mRemoval, c.sevenZip, (files() / c.archive).string(), destination.string());
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.placed.empty());
        EXPECT_NE(outcome.reason().find(c.reason), std::string::npos) << outcome.reason();
        EXPECT_NE(log.text().find("Could not extract " + (files() / c.archive).string() + " into " +
                                  destination.string() + ": " + outcome.reason() + "; the archive is kept"),
                  std::string::npos);
        EXPECT_EQ(treePicture(destination), before);
    }
    // Compared once after the loop: none of the cases may have changed the folder that holds
    // files().
    EXPECT_EQ(treePicture(files().parent_path()), trashBefore);
}

TEST_F(Extraction, WhatDoesNotFitIsRefusedOrUndoneOnASmallFileSystem)
{
    // A bomb: 64 MiB of zeros for an 8 MiB file system.
    const fs::path zeros = scratch("zeros");
    fs::create_directories(zeros);
    writeFile(zeros / "big", "");
    // Extends the empty file to 64 MiB without writing the zeros out.
    fs::resize_file(zeros / "big", 64 << 20);
    pack(zeros / "big", "bomb.7z", "7z");
    // The same bomb whose listing lies about its size: only unpacking finds out.
    ASSERT_TRUE(python("import sys, zipfile, struct\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                       "    z.writestr('big', bytes(16 << 20))\n"
                       "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                       "struct.pack_into('<I', data, 22, 1)\n"
                       "central = data.rfind(b'PK\\x01\\x02')\n"
                       "struct.pack_into('<I', data, central + 24, 1)\n"
                       "open(sys.argv[1], 'wb').write(data)\n",
                       {(files() / "liar.zip").string()}));
    // A flood of entries for a file system with few inodes.
    ASSERT_TRUE(python("import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                       "    for i in range(50000): z.writestr('many/%d' % i, '')\n",
                       {(files() / "flood.zip").string()}));
    for (const auto& name : {"bomb.7z", "liar.zip", "flood.zip"})
        writeInfo(name, std::string("/x/") + name);

    struct Case {
        const char* archive;
        const char* options;
        const char* reason;
    };
    // Each case fails at a different point. The bomb's listed size, 67,108,864 bytes (67.1 MB),
    // exceeds the 8,388,608 (8.4 MB) of the file system, so it is refused beforehand. The liar
    // unpacks to 16 MiB but lists 1 byte, passes that check and fails while the archiver runs. The
    // flood's entries are empty and would fit by size, but 50000 of them exceed 2000 inodes.
    const Case cases[] = {
        {"bomb.7z", "size=8m", "it unpacks to 67.1 MB but only 8.4 MB are free in "},
        {"liar.zip", "size=8m", "the archiver ended with exit status"},
        {"flood.zip", "size=64m,nr_inodes=2000", "it holds 50000 entries but only "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const auto destination = tmpfs(std::string("small-") + c.archive, c.options);
        if (!destination)
            GTEST_SKIP() << mSkipReason;
        // Takes the name that both bombs would write, so a partly unpacked "big" would show in the
        // comparison.
        writeFile(*destination / "big", "mine");
        const auto before = treePicture(*destination);
        const auto outcome =
            extractArchiveInto(mRemoval, kSevenZip, (files() / c.archive).string(), destination->string());
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason().find(c.reason), std::string::npos) << outcome.reason();
        EXPECT_EQ(treePicture(*destination), before);
        EXPECT_TRUE(fs::exists(files() / c.archive));
        EXPECT_TRUE(fs::exists(info() / (std::string(c.archive) + ".trashinfo")));
    }
}

TEST_F(Extraction, WildcardCharactersNameOnlyTheArchiveItself)
{
    // Read as a pattern, "w*?.zip" matches wxy.zip as well; both archives exist so that such a
    // match would bring other.txt into the destination.
    const fs::path starred = archiveOf("w*?.zip", "mine.txt", {{"mine.txt", "mine"}});
    const fs::path other = archiveOf("wxy.zip", "other.txt", {{"other.txt", "other"}});
    const fs::path destination = scratch("out");
    fs::create_directories(destination);

    ASSERT_TRUE(extractArchiveInto(mRemoval, kSevenZip, starred.string(), destination.string()).ok);

    EXPECT_EQ(namesIn(destination), std::vector<std::string> {"mine.txt"});
    EXPECT_FALSE(fs::exists(starred));
    // Removal must take the name literally too, or the second archive and its record would go with
    // the first.
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(info() / "wxy.zip.trashinfo"));
}
