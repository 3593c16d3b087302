// Moving an item into the Trash (what Undo after a restore does): into the
// home Trash with its info written first, nothing ever replaced, the Path
// escaped so that every reader gets the same path back.

#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TrashItems.h"
#include "Trashing.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace brellow;
using brellow::test::readFile;
using brellow::test::ScopedEnv;
using brellow::test::TempDir;
using brellow::test::writeFile;
namespace fs = std::filesystem;

namespace {

class TrashingTest : public ::testing::Test {
protected:
    fs::path trash() const { return mTemp / "data/Trash"; }

    TempDir mTemp;
    // The home Trash is made on the first trashing.
    ScopedEnv mData {"XDG_DATA_HOME", (mTemp / "data").string()};
};

TEST_F(TrashingTest, MovesTheItemIntoTheHomeTrashWithItsInfo)
{
    const fs::path folder = mTemp / "Docs/a folder";
    fs::create_directories(folder / "inside");
    writeFile(folder / "inside/x", "x");
    std::tm local = test::calendarTime(2027, 1, 4, 13, 25, 7);
    const std::time_t when = ::mktime(&local);

    auto trashed = trashItem(folder.string(), {}, when);
    ASSERT_TRUE(trashed) << trashed.error().message();
    EXPECT_EQ(*trashed, (trash() / "files/a folder").string());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(readFile(trash() / "files/a folder/inside/x"), "x");
    EXPECT_EQ(fs::status(trash() / "info").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(readFile(trash() / "info/a folder.trashinfo"),
              "[Trash Info]\nPath=" + trashInfoPath(folder.string()) + "\nDeletionDate=2027-01-04T13:25:07\n");
    // The listing reads back where it came from and when.
    const TrashItem listed = readTrashItem(*trashed);
    EXPECT_EQ(listed.originalPath, folder.string());
    EXPECT_EQ(listed.deleted, when);
}

TEST_F(TrashingTest, ATakenNameInFilesOrInfoGetsAFreeOneAndNothingIsReplaced)
{
    fs::create_directories(trash() / "files");
    fs::create_directories(trash() / "info");
    // An item without info, and an info without its item.
    writeFile(trash() / "files/notes.txt", "someone else's");
    writeFile(trash() / "info/notes_1.txt.trashinfo", "kept");
    writeFile(mTemp / "notes.txt", "mine");

    auto trashed = trashItem((mTemp / "notes.txt").string());
    ASSERT_TRUE(trashed) << trashed.error().message();
    EXPECT_EQ(*trashed, (trash() / "files/notes_2.txt").string());
    EXPECT_EQ(readFile(trash() / "files/notes.txt"), "someone else's");
    EXPECT_EQ(readFile(trash() / "info/notes_1.txt.trashinfo"), "kept");
    EXPECT_EQ(readFile(trash() / "files/notes_2.txt"), "mine");
    EXPECT_FALSE(fs::exists(trash() / "info/notes.txt.trashinfo"));
    // No work file is left in info/.
    EXPECT_EQ(std::distance(fs::directory_iterator(trash() / "info"), fs::directory_iterator()), 2);
}

TEST_F(TrashingTest, RecordsTheGivenOriginalPlaceAndItsName)
{
    // A restored item that came back renamed goes back under its own name.
    writeFile(mTemp / "loose (restored).txt", "trashed");
    const std::string original = (mTemp / "loose.txt").string();
    auto trashed = trashItem((mTemp / "loose (restored).txt").string(), original);
    ASSERT_TRUE(trashed) << trashed.error().message();
    EXPECT_EQ(lastPathComponent(*trashed), "loose.txt");
    EXPECT_EQ(readTrashItem(*trashed).originalPath, original);
}

TEST_F(TrashingTest, AMissingItemIsRefusedAndLeavesNoInfo)
{
    auto trashed = trashItem((mTemp / "gone").string());
    ASSERT_FALSE(trashed);
    EXPECT_EQ(trashed.error().code(), ENOENT);
    EXPECT_FALSE(trashItem("relative/path"));
    EXPECT_FALSE(fs::exists(trash() / "info/gone.trashinfo"));
}

TEST(TrashInfoPath, EscapesWhatAPathValueMustNotHoldAndIsRelativeBelowTheTop)
{
    struct Case {
        std::string path, top, wanted;
    } cases[] = {
        {"/home/me/a b%c.txt", "", "/home/me/a%20b%25c.txt"},
        {"/home/me/Caf\xC3\xA9 \"q\"", "", "/home/me/Caf%C3%A9%20%22q%22"},
        {"/home/me/bad\xFF", "", "/home/me/bad%FF"},
        {"/media/usb/Docs/x~y_z-1.txt", "/media/usb", "Docs/x~y_z-1.txt"},
        {"/media/usbstick/x", "/media/usb", "/media/usbstick/x"},
        {"/x", "/", "/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trashInfoPath(c.path, c.top), c.wanted) << c.path;
        if (c.top.empty()) {
            EXPECT_EQ(trashinfo::unescapedPath(trashInfoPath(c.path)), c.path);
        }
    }
}

TEST(TrashNameCandidate, KeepsTheExtension)
{
    EXPECT_EQ(trashNameCandidate("notes.txt", 0), "notes.txt");
    EXPECT_EQ(trashNameCandidate("notes.txt", 2), "notes_2.txt");
    EXPECT_EQ(trashNameCandidate("folder", 1), "folder_1");
    EXPECT_EQ(trashNameCandidate(".bashrc", 1), ".bashrc_1");
}

} // namespace
