// Restore with the real 7za, in both formats: the item an archive holds goes
// back to its original path, never replacing what is there; what cannot be
// restored keeps its archive and info and leaves nothing behind.

#include "ArchiveFixture.h"
#include "ArchiveRestore.h"
#include "TrashItems.h"

using namespace brellow;
using namespace brellow::test;

namespace {

// Tests declared with TEST_P on this fixture run once per value of the INSTANTIATE line at the
// end, so anything said about an archive has to hold for both formats. The parameter interface is
// mixed in on its own because ArchiveFixture already brings the gtest base class, and
// TestWithParam would bring a second one.
class Restore : public ::testing::WithParamInterface<std::string>, public ArchiveFixture {
protected:
    std::string format() const { return GetParam(); }
    // Gives ".zip" or ".7z". The same text ends the archive's file name and, for an archive a pass
    // made, the Path in its info.
    std::string suffix() const { return "." + format(); }

    // Packs an item lying in the Trash as a pass does, with the info a pass
    // writes (originalPath as stored, percent-escaped); the item goes.
    fs::path packItem(const std::string& itemName, const std::string& storedPath, bool marked = true)
    {
        const std::string archiveName = itemName + suffix();
        const fs::path archive = pack(files() / itemName, archiveName, format());
        // The stored Path carries the suffix too: an item from /x/notes.txt gets
        // Path=/x/notes.txt.zip, and restoring has to take the suffix off again. The 12 is a fixed
        // figure, not the item's size: "the notes" has 9 bytes and still restores, so these tests
        // do not rely on the two agreeing.
        writeInfo(archiveName, storedPath + suffix(), marked ? "X-Brellow-OriginalSize=12\n" : "");
        // After this the archive holds the sole copy, so content found at the destination later
        // must have come out of it. It has to follow pack(), which reads the item, and it removes
        // whole trees because an item may be a folder.
        fs::remove_all(files() / itemName);
        return archive;
    }
    fs::path root() const { return mScratch.path(); }
    // The archive of "pic.jpg" in the volume Trash folder trash (made), without info.
    std::string packOnVolume(const fs::path& trash)
    {
        // The info file is left to the caller, since the tests on volumes differ just in the Path
        // they put there.
        fs::create_directories(trash / "files");
        fs::create_directories(trash / "info");
        writeFile(trash / "files/pic.jpg", "pixels");
        const std::string archiveName = "pic.jpg" + suffix();
        // The -spd switch turns off wildcard matching, so the path is taken literally. Given a
        // full path, 7za stores the last name alone, so the archive holds one entry, pic.jpg.
        run(kSevenZip, {"a", "-t" + format(), "-spd", (trash / "files" / archiveName).string(),
                        (trash / "files/pic.jpg").string()});
        fs::remove(trash / "files/pic.jpg");
        return archiveName;
    }

    ArchiveOutcome restore(const fs::path& archive) { return restoreArchive(mRemoval, kSevenZip, archive.string()); }
    // Checks both halves of a Trash entry; an archive gone with its info left behind would still
    // be a half-finished restore.
    void expectConsumed(const std::string& archiveName)
    {
        EXPECT_FALSE(fs::exists(files() / archiveName));
        EXPECT_FALSE(fs::exists(info() / (archiveName + ".trashinfo")));
    }
};

} // namespace

TEST_P(Restore, ItemsGoBackWhereTheyWereTrashedFrom)
{
    // A file, whose folder is gone (it is made again).
    writeFile(files() / "notes.txt", "the notes");
    const fs::path notes = packItem("notes.txt", (root() / "gone/deeper/notes.txt").string());
    // A folder tree with a link and a name that is not UTF-8, trashed from a
    // place whose name needs escaping.
    const std::string odd = "caf\xe9";
    fs::create_directories(files() / "tree/sub");
    writeFile(files() / "tree/sub" / odd, "latin-1");
    // The target is relative to the link, so it stays valid wherever the tree lands. Reading the
    // link back after the restore shows that it returned as a link and not as a copy of the file.
    fs::create_symlink("sub/" + odd, files() / "tree/link");
    fs::create_directories(root() / "my place");
    // The %20 has to be decoded to reach the folder made on the line before; taken literally it
    // would lead to a new folder named my%20place.
    const fs::path tree = packItem("tree", (root() / "my%20place/tree").string());
    // Its original name taken meanwhile: the newer file stays as it is.
    writeFile(files() / "taken.txt", "old");
    const fs::path taken = packItem("taken.txt", (root() / "taken.txt").string());
    // Written after packing, so the name is occupied by the time the restore runs.
    writeFile(root() / "taken.txt", "newer");
    // Packed under a second name: "taken.txt 1" holds "taken.txt".
    writeFile(files() / "taken.txt", "older");
    // File name and content disagree here: "taken.txt 1.zip" holds an entry called taken.txt, and
    // the Path below ends in taken.txt.zip. The item's name must therefore come from the Path, not
    // from the archive's own name.
    pack(files() / "taken.txt", "taken.txt 1" + suffix(), format());
    writeInfo("taken.txt 1" + suffix(), (root() / "taken.txt").string() + suffix(), "X-Brellow-OriginalSize=5\n");
    fs::remove(files() / "taken.txt");
    // Packed before archives were marked: recognised by what it holds.
    writeFile(files() / "legacy.txt", "legacy");
    const fs::path legacy = packItem("legacy.txt", (root() / "legacy.txt").string(), false);

    auto outcome = restore(notes);
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(outcome.placed, std::vector<std::string> {(root() / "gone/deeper/notes.txt").string()});
    EXPECT_EQ(readFile(root() / "gone/deeper/notes.txt"), "the notes");

    outcome = restore(tree);
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(readFile(root() / "my place/tree/sub" / odd), "latin-1");
    EXPECT_EQ(fs::read_symlink(root() / "my place/tree/link"), "sub/" + odd);

    outcome = restore(taken);
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    // The placed list gives the path really used, which differs from the original one when that
    // was occupied.
    EXPECT_EQ(outcome.placed, std::vector<std::string> {(root() / "taken (restored).txt").string()});
    // The order of these two restores decides the names: the first free one is "taken
    // (restored).txt", so the next item gets "taken (restored 2).txt". Swapping them would swap
    // the contents expected below.
    outcome = restore(files() / ("taken.txt 1" + suffix()));
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(readFile(root() / "taken.txt"), "newer");
    EXPECT_EQ(readFile(root() / "taken (restored).txt"), "old");
    EXPECT_EQ(readFile(root() / "taken (restored 2).txt"), "older");

    outcome = restore(legacy);
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(readFile(root() / "legacy.txt"), "legacy");

    // Five archives went in and five were restored, so nothing may be left in either folder.
    EXPECT_EQ(namesIn(files()), std::vector<std::string> {});
    EXPECT_EQ(namesIn(info()), std::vector<std::string> {});
    EXPECT_FALSE(holdsWorkFolder(root()));
    EXPECT_FALSE(holdsWorkFolder(root() / "my place"));
}

TEST_P(Restore, AVolumeTrashItemGoesBackBelowTheVolumesTop)
{
    const fs::path volume = root() / "stick";
    const fs::path trash = volume / ".Trash-1000";
    fs::create_directories(volume / "photos");
    const std::string archiveName = packOnVolume(trash);
    // In a volume's Trash the Path is relative to the folder that holds .Trash-1000, so
    // photos/pic.jpg means stick/photos/pic.jpg.
    writeFile(trash / "info" / (archiveName + ".trashinfo"),
              "[Trash Info]\nPath=photos/pic.jpg" + suffix() +
                  "\nDeletionDate=2024-01-01T00:00:00\nX-Brellow-OriginalSize=6\n");

    const auto outcome = restore(trash / "files" / archiveName);
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(readFile(volume / "photos/pic.jpg"), "pixels");
    EXPECT_EQ(namesIn(trash / "files"), std::vector<std::string> {});
    EXPECT_EQ(namesIn(trash / "info"), std::vector<std::string> {});
}

TEST_P(Restore, AVolumePathClimbingAboveTheVolumesTopIsRefused)
{
    const fs::path volume = root() / "stick";
    const fs::path trash = volume / ".Trash-1000";
    const std::string archiveName = packOnVolume(trash);
    // What counts is where the decoded path ends up: photos/../../outside goes down one and up
    // two, %2E%2E decodes to "..", and a leading "./" adds no depth. photos/../pic.jpg ends at the
    // volume's top and is accepted. That case must stay last, because it uses up the one archive
    // the refused cases leave in place for the next round.
    const struct {
        const char* path;
        bool refused;
    } cases[] = {
        {"../pic.jpg", true},   {"photos/../../outside/pic.jpg", true}, {"%2E%2E/pic.jpg", true},
        {"./../pic.jpg", true}, {"photos/../pic.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        writeFile(trash / "info" / (archiveName + ".trashinfo"),
                  std::string("[Trash Info]\nPath=") + c.path + suffix() +
                      "\nDeletionDate=2024-01-01T00:00:00\nX-Brellow-OriginalSize=6\n");
        // A plain item with the same Path, as the window restores it.
        writeFile(trash / "files/plain", "plain");
        writeFile(trash / "info/plain.trashinfo",
                  std::string("[Trash Info]\nPath=") + c.path + "\nDeletionDate=2024-01-01T00:00:00\n");
        // Read before the restores, since a successful one takes the plain item out of the Trash.
        const auto listed = readTrashItem((trash / "files/plain").string());
        const auto outcome = restore(trash / "files" / archiveName);
        const auto plain = restoreTrashItem((trash / "files/plain").string());
        if (!c.refused) {
            ASSERT_TRUE(outcome.ok) << outcome.reason();
            EXPECT_EQ(readFile(volume / "pic.jpg"), "pixels");
            // The picture took the name first.
            ASSERT_TRUE(plain.ok) << plain.reason();
            EXPECT_EQ(readFile(volume / "pic (restored).jpg"), "plain");
            // The listed path is joined to the volume but keeps its "photos/..", so it is not
            // compared in a shortened form.
            EXPECT_EQ(listed.originalPath, (volume / "photos/../pic.jpg").string());
            continue;
        }
        for (const ArchiveOutcome& refused : {ArchiveOutcome(outcome), ArchiveOutcome(plain)}) {
            EXPECT_FALSE(refused.ok);
            EXPECT_NE(refused.reason().find("its trash info names a place outside its volume"), std::string::npos)
                << refused.reason();
        }
        EXPECT_EQ(listed.originalPath, "");
        // These are the places the climbing paths lead to: ../pic.jpg from stick is the scratch
        // root itself, and the second case ends in its folder "outside".
        EXPECT_FALSE(fs::exists(root() / "pic.jpg"));
        EXPECT_FALSE(fs::exists(root() / "outside"));
        EXPECT_TRUE(fs::exists(trash / "files" / archiveName));
        EXPECT_TRUE(fs::exists(trash / "files/plain"));
    }
}

TEST_P(Restore, AnArchiveThatIsNotBrellowsComesBackAsItIs)
{
    // A zip the user downloaded and trashed: restored as the file it is.
    const fs::path download = scratch("download");
    fs::create_directories(download);
    writeFile(download / "a.txt", "a");
    writeFile(download / "b.txt", "b");
    const std::string archiveName = "photos" + suffix();
    run(kSevenZip, {"a", "-t" + format(), (files() / archiveName).string(), (download / "a.txt").string(),
                    (download / "b.txt").string()});
    // Kept before the restore, so the file can be compared byte for byte; unpacking and packing
    // again would not pass.
    const std::string bytes = readFile(files() / archiveName);
    // No size mark is written, and the suffix belongs to the file's real name, so it must stay on
    // the restored path.
    writeInfo(archiveName, (root() / "Downloads" / archiveName).string());

    // And one that only looks like an archive.
    writeFile(files() / ("not really" + suffix()), "text");
    // The content is plain text that 7za cannot open. That must not fail the restore: without a
    // mark the file goes back whole.
    writeInfo("not really" + suffix(), (root() / "Downloads/not%20really").string() + suffix());

    for (const auto& name : {archiveName, "not really" + suffix()}) {
        const auto outcome = restore(files() / name);
        ASSERT_TRUE(outcome.ok) << outcome.reason();
        expectConsumed(name);
    }
    EXPECT_EQ(readFile(root() / "Downloads" / archiveName), bytes);
    EXPECT_EQ(readFile(root() / "Downloads" / ("not really" + suffix())), "text");
}

TEST_P(Restore, WhatCannotBeRestoredKeepsItsArchiveAndLeavesNothing)
{
    writeFile(files() / "bare.txt", "bare");
    const fs::path bare = pack(files() / "bare.txt", "bare.txt" + suffix(), format());
    // Marked, but holding something else than the item it is named after.
    writeFile(files() / "other.txt", "other");
    const fs::path wrong = pack(files() / "other.txt", "wrong.txt" + suffix(), format());
    // The mark and the Path both promise wrong.txt, while the entry inside is other.txt. Unpacking
    // on the strength of the mark alone would put a wrong file in place.
    writeInfo("wrong.txt" + suffix(), (root() / "place/wrong.txt").string() + suffix(), "X-Brellow-OriginalSize=5\n");
    fs::remove(files() / "bare.txt");
    fs::remove(files() / "other.txt");
    // Taken once the loose items are gone and before the first attempt, so one comparison after
    // the loop covers both failures.
    const auto trashBefore = treePicture(files().parent_path());

    struct Case {
        fs::path archive;
        const char* reason;
    };
    for (const auto& c : {Case {bare, "it has no trash info"}, Case {wrong, "it does not hold the one item"}}) {
        SCOPED_TRACE(c.archive.filename().string());
        // Made anew for each case, so the message found belongs to this archive and not to the one
        // before.
        StderrCapture log;
        const auto outcome = restore(c.archive);
        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason().find(c.reason), std::string::npos) << outcome.reason();
        EXPECT_NE(log.text().find("Could not restore " + c.archive.string() + ": "), std::string::npos);
    }
    EXPECT_EQ(treePicture(files().parent_path()), trashBefore);
    // The folder made for the item went again with the work folder.
    EXPECT_FALSE(fs::exists(root() / "place"));
}

TEST_P(Restore, AReadOnlyDestinationKeepsTheArchive)
{
    writeFile(files() / "notes.txt", "notes");
    const auto destination = tmpfs("read-only", "size=1m,mode=0755");
    if (!destination)
        GTEST_SKIP() << mSkipReason;
    const fs::path archive = packItem("notes.txt", (*destination / "notes.txt").string());
    // The remount comes after the tmpfs was set up and the item packed, so writing the item back
    // is what meets the read-only state. A remount takes no source or type, hence the null
    // pointers.
    ASSERT_EQ(::mount(nullptr, destination->c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const auto trashBefore = treePicture(files().parent_path());

    const auto outcome = restore(archive);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.reason().find("Read-only file system"), std::string::npos) << outcome.reason();
    EXPECT_EQ(treePicture(files().parent_path()), trashBefore);
    EXPECT_EQ(namesIn(*destination), std::vector<std::string> {});
}

TEST_P(Restore, AFileGoingBackToAnotherFileSystemIsCopiedBeforeTheTrashLetsItGo)
{
    // A tmpfs is a file system of its own, so a rename out of the Trash fails across the border
    // and the content has to be copied.
    const auto elsewhere = tmpfs("other-fs", "size=1m");
    if (!elsewhere)
        GTEST_SKIP() << mSkipReason;
    const std::string archiveName = "mine" + suffix();
    writeFile(files() / archiveName, "not an archive of anything");
    writeInfo(archiveName, (*elsewhere / "deep" / archiveName).string());
    writeFile(*elsewhere / "keep", "kept");

    const auto outcome = restore(files() / archiveName);
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(readFile(*elsewhere / "deep" / archiveName), "not an archive of anything");
    // The exact list shows two things at once: the file that was there stays, and no temporary
    // name is left beside it.
    EXPECT_EQ(namesIn(*elsewhere), (std::vector<std::string> {"deep", "keep"}));
    EXPECT_EQ(namesIn(*elsewhere / "deep"), std::vector<std::string> {archiveName});
    expectConsumed(archiveName);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Restore, ::testing::Values("zip", "7z"));
