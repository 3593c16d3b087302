/*
 * Checks the functions that read, write and remove the .trashinfo file kept for a trashed item.
 * The fixture tests build Trash/files and Trash/info in a temporary folder, fill them with item
 * and info pairs, call the functions with full item paths and then compare the names and bytes
 * left in info/. The remaining tests need no files, since they map names, unescape paths or parse
 * dates from tables of input and expected result. Where the outcome depends on local time, TZ is
 * set before the first date is parsed.
 */
#include "ArchiveInfo.h"
#include "SmallFile.h"
#include "TrashInfo.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

using namespace brellow::trashinfo;
using brellow::test::readFile;
using brellow::test::ScopedEnv;
using brellow::test::TempDir;
using brellow::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Directory iteration has no fixed order, so the names go into a set. Comparing the whole set also
// shows any stray file, such as a leftover temporary one, that a check of a single name would
// miss.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The path is inserted as given, so callers pass it already percent-escaped. The same text serves
// as input and as the exact bytes expected from writeArchiveInfo: group line, Path, DeletionDate,
// each ended by a newline.
std::string infoText(const std::string& path, const std::string& date)
{
    return "[Trash Info]\nPath=" + path + "\nDeletionDate=" + date + "\n";
}

// A trash directory with files/ and info/ in a temporary folder.
class TrashInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(files());
        fs::create_directories(info());
    }

    fs::path files() const { return mRoot / "Trash/files"; }
    fs::path info() const { return mRoot / "Trash/info"; }
    std::string item(const std::string& name) const { return (files() / name).string(); }

    // files/NAME with its info/NAME.trashinfo.
    void trashItem(const std::string& name, const std::string& info)
    {
        // The content plays no part in the checks; the item only has to exist under this name.
        writeFile(files() / name, "content");
        // The parameter info hides the method of the same name, so the folder has to be reached
        // through this->.
        writeFile(this->info() / (name + ".trashinfo"), info);
    }

    // Must stay declared before mRoot: members are initialised in declaration order, and mRoot is
    // read from this folder's path.
    TempDir mTemp;
    const fs::path mRoot = mTemp.path();
};

TEST_F(TrashInfoTest, InfoPathOnlyForItemsOfAFilesFolderWithInfo)
{
    // The blank stays a blank in the info's file name. Percent escapes belong to the Path value
    // inside the file, not to names in info/.
    EXPECT_EQ(infoPathForItem(item("a b.pdf")), (info() / "a b.pdf.trashinfo").string());
    EXPECT_EQ(infoPathForItem((mRoot / "Trash/other/a").string()), std::nullopt);
    // The parent folder's whole name has to be "files"; a name that merely ends that way does not
    // count.
    EXPECT_EQ(infoPathForItem((mRoot / "Trash/myfiles/a").string()), std::nullopt);
    // A trailing slash leaves no item name, so there is nothing an info could describe.
    EXPECT_EQ(infoPathForItem(files().string() + "/"), std::nullopt);
    EXPECT_EQ(infoPathForItem("a"), std::nullopt);

    // fs::remove deletes a folder only when it is empty, which holds here because nothing has been
    // written to info/ yet.
    fs::remove(info());
    fs::create_directory(mRoot / "elsewhere");
    // The target is resolved from the folder holding the link, Trash/, so it leads to the
    // elsewhere folder just made. That folder exists, so the refusal comes from info being a link
    // and not from a missing target.
    fs::create_directory_symlink("../elsewhere", info());
    EXPECT_EQ(infoPathForItem(item("a")), std::nullopt);
}

TEST(TrashInfoNames, InfoBesideEachItemAndBack)
{
    // Only the last component changes, whatever the Trash directory itself is called.
    EXPECT_EQ(infoFolderOf("/home/u/.local/share/Trash/files"), "/home/u/.local/share/Trash/info");
    EXPECT_EQ(infoFolderOf("/.Trash-1000/files"), "/.Trash-1000/info");
    EXPECT_EQ(infoNameOf("a b.pdf"), "a b.pdf.trashinfo");
    // One suffix is taken off the end, matched by case: "x.trashinfo.trashinfo" gives
    // "x.trashinfo", the info of an item that itself looks like an info. Anything after the
    // suffix, or nothing before it, gives no item.
    const struct {
        const char* infoName;
        std::optional<std::string> item;
    } cases[] = {
        {"a b.pdf.trashinfo", "a b.pdf"}, {"x.trashinfo.trashinfo", "x.trashinfo"},
        {".trashinfo", std::nullopt},                                          // describes no name
        {"x.trashinfo~", std::nullopt},                                        // an editor's copy
        {"x.TRASHINFO", std::nullopt},    {".trashinfo.tmp-12", std::nullopt}, // Brellow's own temporary file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemNameOfInfo(c.infoName), c.item) << c.infoName;
        // For names that do describe an item, the two functions must be exact inverses.
        if (c.item) {
            EXPECT_EQ(infoNameOf(*c.item), c.infoName);
        }
    }
}

TEST_F(TrashInfoTest, ReadsWhereAndWhenAnItemWasTrashed)
{
    writeFile(item("a.zip"), "a");
    writeFile(info() / "a.zip.trashinfo", infoText("/home/me/a%20b.zip", "2026-01-02T03:04:05"));
    writeFile(item("bare.zip"), "b");
    const auto read = readItemInfo(item("a.zip"));
    ASSERT_TRUE(read);
    // The path comes back still escaped, exactly as it stands in the file; unescapedPath is a
    // separate step for callers that want the real bytes.
    EXPECT_EQ(read->path, "/home/me/a%20b.zip");
    EXPECT_EQ(read->deletionDate, "2026-01-02T03:04:05");
    EXPECT_FALSE(readItemInfo(item("bare.zip")));
}

TEST(TrashInfoPath, UnescapesPercentEscapesOnly)
{
    // A percent sign counts as an escape only with two hex digits after it, in either case. "%25"
    // becomes "%", while "/50%", "/x%2" and "/x%zz" pass through unchanged. The result is plain
    // bytes that need not be UTF-8, and a relative path stays relative.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/me/My%20Docs/a.txt", "/home/me/My Docs/a.txt"},
        {"/caf%C3%A9/%e9%FF", "/caf\xc3\xa9/\xe9\xff"},
        {"/100%25", "/100%"},
        {"/50%", "/50%"},
        {"/x%2", "/x%2"},
        {"/x%zz", "/x%zz"},
        {"relative/p%09", "relative/p\t"},
    };
    for (const auto& [escaped, bytes] : cases)
        EXPECT_EQ(unescapedPath(escaped), bytes) << escaped;
}

TEST_F(TrashInfoTest, ForgetsInfoOnlyWhenTheItemIsGone)
{
    trashItem("kept", infoText("/home/me/kept", "2024-01-02T03:04:05"));
    forgetRemovedItem(item("kept"));
    EXPECT_TRUE(fs::exists(info() / "kept.trashinfo"));

    // A dangling link is still an item.
    fs::create_symlink("nowhere", files() / "link");
    writeFile(info() / "link.trashinfo", "x");
    forgetRemovedItem(item("link"));
    EXPECT_TRUE(fs::exists(info() / "link.trashinfo"));

    // The same call that kept the info above now removes it; the item's absence is the only
    // difference.
    fs::remove(files() / "kept");
    forgetRemovedItem(item("kept"));
    EXPECT_FALSE(fs::exists(info() / "kept.trashinfo"));
    forgetRemovedItem(item("kept")); // nothing left to do
    // The info of the dangling link survives, so forgetting one item leaves the infos of others
    // alone.
    EXPECT_EQ(namesIn(info()), (std::set<std::string> {"link.trashinfo"}));
}

TEST_F(TrashInfoTest, ForgetNeverFollowsALinkedInfoFolder)
{
    // Nothing named "gone" exists in files/, so its info would be due for removal. The linked info
    // folder alone has to stop that, or a file outside the Trash would be deleted.
    fs::remove(info());
    fs::create_directory(mRoot / "elsewhere");
    writeFile(mRoot / "elsewhere/gone.trashinfo", "x");
    fs::create_directory_symlink("../elsewhere", info());
    forgetRemovedItem(item("gone"));
    EXPECT_TRUE(fs::exists(mRoot / "elsewhere/gone.trashinfo"));
}

TEST_F(TrashInfoTest, ArchiveInfoCopiesPathAndDeletionDate)
{
    trashItem("My Report.pdf", infoText("/home/me/My%20Report.pdf", "2024-01-02T03:04:05"));

    // The suffix is passed apart from the archive's own name because the two can differ: the
    // archive is "My Report.pdf 1.7z" in the Trash, yet its Path ends in "My%20Report.pdf.7z",
    // without the " 1". The size is above 4294967295, so a 32-bit value on the way would show.
    ASSERT_EQ(writeArchiveInfo(item("My Report.pdf"), item("My Report.pdf 1.7z"), ".7z", 5000000000),
              ArchiveInfo::Written);
    const fs::path written = info() / "My Report.pdf 1.7z.trashinfo";
    // The item's size comes after the keys every Trash tool reads.
    EXPECT_EQ(readFile(written),
              infoText("/home/me/My%20Report.pdf.7z", "2024-01-02T03:04:05") + "X-Brellow-OriginalSize=5000000000\n");
    const auto read = readItemInfo(item("My Report.pdf 1.7z"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->originalSize, std::optional<std::uint64_t>(5000000000));
    // An info without the size key reads as having no size, which is distinct from a size of 0.
    EXPECT_EQ(readItemInfo(item("My Report.pdf"))->originalSize, std::nullopt);
    struct stat status {};
    ASSERT_EQ(::stat(written.c_str(), &status), 0);
    // The mask drops the file type but keeps the special bits along with the permissions, so the
    // info must be readable and writable by its owner and nothing more.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // No temporary file is left behind.
    EXPECT_EQ(namesIn(info()), (std::set<std::string> {"My Report.pdf.trashinfo", "My Report.pdf 1.7z.trashinfo"}));
}

TEST_F(TrashInfoTest, ArchiveInfoReadsWhatFileManagersWrite)
{
    struct Case {
        const char* name;
        std::string text;
        // The full text of the archive's info, or nullopt when the item's info is unusable and no
        // info may be written.
        std::optional<std::string> expected;
    };
    const std::string date = "2024-01-02T03:04:05";
    // Escapes in Path are carried over untouched: "/a%25b" becomes "/a%25b.zip", neither decoded
    // nor escaped a second time. The "too big" text starts with a complete group, so its length
    // alone, kSmallFileLimit plus those first lines, makes it fail.
    const std::vector<Case> cases = {
        {"reordered, CRLF, comment, blanks around =",
         "# note\r\n[Trash Info]\r\nDeletionDate = " + date + "\r\nPath = /a%25b\r\n", infoText("/a%25b.zip", date)},
        {"other group ignored", "[Other]\nPath=/wrong\n[Trash Info]\nPath=/right\nDeletionDate=" + date + "\n",
         infoText("/right.zip", date)},
        {"no final newline", "[Trash Info]\nPath=/x\nDeletionDate=" + date, infoText("/x.zip", date)},
        {"byte-order mark", "\xEF\xBB\xBF[Trash Info]\nPath=/x\nDeletionDate=" + date + "\n", infoText("/x.zip", date)},
        {"no group", "Path=/x\nDeletionDate=" + date + "\n", std::nullopt},
        {"no date", "[Trash Info]\nPath=/x\n", std::nullopt},
        {"no path", "[Trash Info]\nDeletionDate=" + date + "\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"too big", "[Trash Info]\nPath=/x\nDeletionDate=" + date + "\n" + std::string(brellow::kSmallFileLimit, '#'),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty info/, since an x.zip.trashinfo left by an earlier case would
        // make the next call answer NameTaken.
        fs::remove_all(info());
        fs::create_directory(info());
        trashItem("x", c.text);
        // An info that is there but cannot be read fails the archive's.
        EXPECT_EQ(writeArchiveInfo(item("x"), item("x.zip"), ".zip"),
                  c.expected ? ArchiveInfo::Written : ArchiveInfo::Failed);
        if (c.expected)
            EXPECT_EQ(readFile(info() / "x.zip.trashinfo"), *c.expected);
        else
            EXPECT_EQ(namesIn(info()), (std::set<std::string> {"x.trashinfo"}));
    }
}

TEST(DeletionDate, LocalTimeOrTheMomentAZoneNames)
{
    // Berlin is ahead of UTC by one hour in winter and two in summer, so mixing up local time and
    // UTC, or ignoring summer time, changes the results below.
    const ScopedEnv zone("TZ", "Europe/Berlin");
    // 2024-07-01 12:00:00 in Berlin (summer time) is 10:00:00 UTC.
    const std::optional<std::time_t> tenUtc(1719828000);
    struct Case {
        const char* text;
        std::optional<std::time_t> expected;
    };
    // An offset is subtracted to reach UTC: 15:30 at +05:30 is 10:00, and 23:00 on June 30 at
    // -11:00 is 10:00 on July 1. The epoch itself is a valid date of 0, distinct from nullopt.
    // Days are checked against the month and leap year, and the whole text has to match, so even a
    // trailing blank makes it malformed.
    const Case cases[] = {
        // As Brellow and most tools write it: local time.
        {"2024-07-01T12:00:00", tenUtc},
        {"2024-01-01T00:00:00", 1704063600},
        {"2024-02-29T23:59:59", 1709247599},
        // With a zone or an offset: that moment, whatever the local zone.
        {"2024-07-01T10:00:00Z", tenUtc},
        {"2024-07-01T11:00:00+01:00", tenUtc},
        {"2024-07-01T05:00:00-0500", tenUtc},
        {"2024-07-01T15:30:00+05:30", tenUtc},
        {"2024-07-01T13:00:00+03", tenUtc},
        {"2024-07-01T00:00:00-10:00", tenUtc},
        {"2024-06-30T23:00:00-11:00", tenUtc},
        {"1970-01-01T00:00:00Z", 0},
        // Fractions of a second are dropped, with or without a zone.
        {"2024-07-01T12:00:00.5", tenUtc},
        {"2024-07-01T10:00:00.123Z", tenUtc},
        {"2024-07-01T11:00:00.999999+01:00", tenUtc},
        // Malformed.
        {"", std::nullopt},
        {"2024-07-01", std::nullopt},
        {"2024-07-01 12:00:00", std::nullopt},
        {"2024-07-01T12:00", std::nullopt},
        {"24-07-01T12:00:00", std::nullopt},
        {"+024-07-01T12:00:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-13-01T12:00:00", std::nullopt},
        {"2023-02-29T12:00:00", std::nullopt},
        {"2024-04-31T12:00:00", std::nullopt},
        {"2024-07-01T24:00:00", std::nullopt},
        {"2024-07-01T25:00:00Z", std::nullopt},
        {"2024-07-01T12:60:00", std::nullopt},
        {"2024-07-01T12:00:61", std::nullopt},
        {"2024-07-01T12:00:00+99:00", std::nullopt},
        {"2024-07-01T12:00:00+25:00", std::nullopt},
        {"2024-07-01T12:00:00+01:60", std::nullopt},
        {"2024-07-01T12:00:00+1", std::nullopt},
        {"2024-07-01T12:00:00+01:0", std::nullopt},
        {"2024-07-01T12:00:00+01:00:00", std::nullopt},
        {"2024-07-01T12:00:00.", std::nullopt},
        {"2024-07-01T12:00:00.Z", std::nullopt},
        {"2024-07-01T12:00:00ZZ", std::nullopt},
        {"2024-07-01T12:00:00Z ", std::nullopt},
        {"2024-07-01T12:00:00 Z", std::nullopt},
        {"2024-07-01T12:00:00UTC", std::nullopt},
        {"2024-07-01T12:00:00.5x", std::nullopt},
        {"2024-07-01T12:00:00garbage", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDeletionDate(c.text), c.expected) << c.text;
}

TEST_F(TrashInfoTest, DeletionDateOfAnItemComesFromSoundInfoOnly)
{
    const ScopedEnv zone("TZ", "UTC");
    trashItem("kept.zip", infoText("/home/me/kept.zip", "2024-01-02T03:04:05"));
    trashItem("damaged.zip", infoText("/home/me/damaged.zip", "last week"));
    // The date is fine here, but without a Path the info as a whole is unsound and its date must
    // not be used.
    trashItem("no path.zip", "[Trash Info]\nDeletionDate=2024-01-02T03:04:05\n");
    writeFile(files() / "no info.zip", "content");
    writeFile(files() / "fifo info.zip", "content");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The lookup
    // has to answer without blocking, or this test would hang.
    ASSERT_EQ(::mkfifo((info() / "fifo info.zip.trashinfo").c_str(), 0600), 0);

    // With TZ set to UTC the written local time is also the UTC moment: 1704153600 for midnight on
    // January 2, plus 11045 seconds for 03:04:05.
    EXPECT_EQ(deletionDateOfItem(item("kept.zip")), std::optional<std::time_t>(1704164645));
    for (const char* name : {"damaged.zip", "no path.zip", "no info.zip", "fifo info.zip"})
        EXPECT_EQ(deletionDateOfItem(item(name)), std::nullopt) << name;
    // This path is in no files folder, so there is no info to look for.
    EXPECT_EQ(deletionDateOfItem((mRoot / "elsewhere.zip").string()), std::nullopt);
}

TEST_F(TrashInfoTest, ArchiveInfoNeverReplacesAnExistingInfo)
{
    trashItem("a", infoText("/home/me/a", "2024-01-02T03:04:05"));
    // The extra key and the byte that is not UTF-8 make any rewriting of this file visible, even
    // one that would keep Path and DeletionDate.
    const std::string other = infoText("/home/me/a.zip", "1999-12-31T23:59:59") + "X-Extra=\xff\n";
    writeFile(info() / "a.zip.trashinfo", other);

    EXPECT_EQ(writeArchiveInfo(item("a"), item("a.zip"), ".zip"), ArchiveInfo::NameTaken);
    EXPECT_EQ(readFile(info() / "a.zip.trashinfo"), other);
    // The refused write must also leave no temporary file behind.
    EXPECT_EQ(namesIn(info()), (std::set<std::string> {"a.trashinfo", "a.zip.trashinfo"}));
}

TEST_F(TrashInfoTest, ArchiveInfoNeedsTheItemsInfoAndOneTrashDirectory)
{
    writeFile(files() / "bare", "content");
    // An item without info is no error: there is nothing to copy, so nothing is written and the
    // result differs from Failed.
    EXPECT_EQ(writeArchiveInfo(item("bare"), item("bare.zip"), ".zip"), ArchiveInfo::NotNeeded);
    EXPECT_TRUE(namesIn(info()).empty());

    // The item's info may not be a link to some other file.
    writeFile(mRoot / "foreign", infoText("/x", "2024-01-02T03:04:05"));
    fs::create_symlink("../foreign", info() / "bare.trashinfo");
    EXPECT_EQ(writeArchiveInfo(item("bare"), item("bare.zip"), ".zip"), ArchiveInfo::Failed);

    trashItem("a", infoText("/home/me/a", "2024-01-02T03:04:05"));
    fs::create_directories(mRoot / "Other/files");
    fs::create_directories(mRoot / "Other/info");
    // The item's info is sound and the other directory has both of its folders, so the result
    // comes from the archive lying in a different Trash directory than the item.
    EXPECT_EQ(writeArchiveInfo(item("a"), (mRoot / "Other/files/a.zip").string(), ".zip"), ArchiveInfo::NotNeeded);
    EXPECT_TRUE(namesIn(mRoot / "Other/info").empty());
    EXPECT_EQ(namesIn(info()), (std::set<std::string> {"a.trashinfo", "bare.trashinfo"}));
}

TEST_F(TrashInfoTest, NamesThatAreNotUtf8)
{
    // File names on Linux are bytes, not text. The info's file name keeps these bytes raw, while
    // the Path inside holds them as escapes.
    const std::string name = "caf\xe9 \xff\xfe";
    trashItem(name, infoText("/home/me/caf%E9%20%FF%FE", "2024-01-02T03:04:05"));

    ASSERT_EQ(writeArchiveInfo(item(name), item(name + ".zip"), ".zip"), ArchiveInfo::Written);
    EXPECT_EQ(readFile(info() / (name + ".zip.trashinfo")),
              infoText("/home/me/caf%E9%20%FF%FE.zip", "2024-01-02T03:04:05"));

    fs::remove(files() / name);
    forgetRemovedItem(item(name));
    // Only the item's own info goes; the archive's info starts with the same bytes but belongs to
    // another name.
    EXPECT_EQ(namesIn(info()), (std::set<std::string> {name + ".zip.trashinfo"}));
}

} // namespace
