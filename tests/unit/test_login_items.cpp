// Login items over XDG Autostart: reading desktop entries, the Exec quoting
// round trip, adding without replacing and removing by index.

#include "DesktopEntry.h"
#include "LoginItems.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

// The errno a login item operation failed with; 0 when it succeeded.
int code(const Result<void>& result)
{
    // A success holds no error, so error() is asked for on failure alone.
    return result ? 0 : result.error().code();
}

// Points the login items at a temporary configuration folder, so that adding and removing leave
// the real ones of the user running the tests alone. The programs they start lie in a second
// folder and so never count as entries.
class LoginItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", mConfig.str().c_str(), 1);
        // Comes after the variable is set, because the autostart folder is found through it.
        fs::create_directories(autostartFolder());
    }

    // Writes the content as it stands, with no escaping, and replaces an entry of the same name;
    // the stale removal test relies on that to change m.desktop.
    void writeEntry(const std::string& name, const std::string& content)
    {
        writeFile(autostartFolder() / name, content);
    }

    // A failed listing is recorded but does not end the test, so callers check the size before
    // they index the result.
    std::vector<LoginItem> items()
    {
        std::vector<LoginItem> listed;
        EXPECT_EQ(code(LIAECopyLoginItems(listed)), 0);
        return listed;
    }

    // Names every file in the folder, also those the listing leaves out, such as hidden entries or
    // notes.txt. A directory is read in no fixed order, hence the sort.
    std::vector<std::string> entryNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(autostartFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // An existing program file at a path of the test's folder.
    std::string program(const std::string& name)
    {
        const fs::path path = mPrograms / name;
        writeFile(path, "#!/bin/sh\n");
        return path.string();
    }

    TempDir mConfig;
    TempDir mPrograms;
};

} // namespace

// Two outcomes are kept apart: an entry that is deleted or has no [Desktop Entry] group is not
// listed at all, while one whose Exec gives no absolute program is listed with an empty URL.
TEST_F(LoginItemsTest, ReadsEntriesByTheDesktopEntryRules)
{
    struct Case {
        const char* what;
        std::string content;
        bool listed;
        std::string url;
        bool hidden;
    };
    // The escaped row is undone in two layers. The file holds a\\\\b\\"c\\$d; the value's own
    // escapes turn that into a\\b\"c\$d, and the Exec quoting then into a\b"c$d, which the URL
    // writes as a%5Cb%22c%24d.
    const Case cases[] = {
        {"plain Exec with arguments and a field code", "[Desktop Entry]\nExec=/usr/bin/tool --go %U\n", true,
         "file:///usr/bin/tool", false},
        {"quoted path with blanks", "[Desktop Entry]\nExec=\"/opt/My App/run\" %f\n", true, "file:///opt/My%20App/run",
         false},
        {"escaped quote, dollar and backslash", "[Desktop Entry]\nExec=\"/opt/a\\\\\\\\b\\\\\"c\\\\$d\"\n", true,
         "file:///opt/a%5Cb%22c%24d", false},
        {"blanks around the key and comments", "# note\n[Desktop Entry]\n# Exec=/not/this\nExec = /bin/x\n", true,
         "file:///bin/x", false},
        {"the hidden flag", "[Desktop Entry]\nExec=/bin/x\nX-Brellow-Hidden=true\n", true, "file:///bin/x", true},
        {"Exec of another group is not read", "[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=/bin/a\n", true, "",
         false},
        {"a relative program gives no URL", "[Desktop Entry]\nExec=tool\n", true, "", false},
        {"Hidden=true is a deleted entry", "[Desktop Entry]\nExec=/bin/x\nHidden=true\n", false, "", false},
        {"no [Desktop Entry] group", "[Other]\nExec=/bin/x\n", false, "", false},
        {"an open quote", "[Desktop Entry]\nExec=\"/bin/x\n", true, "", false},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty folder, so its entry is the only one that can be listed.
        fs::remove_all(autostartFolder());
        fs::create_directories(autostartFolder());
        writeEntry("item.desktop", c.content);
        const auto listed = items();
        ASSERT_EQ(listed.size(), c.listed ? 1u : 0u) << c.what;
        if (!c.listed)
            continue;
        EXPECT_EQ(listed[0].URL, c.url) << c.what;
        EXPECT_EQ(listed[0].Hidden, c.hidden) << c.what;
    }
}

// Each path goes from file to URL, into a quoted Exec line, and back through the listing to a
// path. The names hold characters special to one of these layers or to several: a percent sign
// starts both a URL escape and an Exec field code.
TEST_F(LoginItemsTest, AwkwardProgramPathsRoundTrip)
{
    for (const std::string name : {"plain", "with blank", "quote\"d", "single'q", "back\\slash", "dollar$HOME",
                                   "per%cent %U", "tick`s`", "new\nline", "tab\there", "semi;colon&amp", "ünïcode"}) {
        fs::remove_all(autostartFolder());
        // The program has to exist, since adding a missing one is refused with ENOENT.
        const std::string path = program(name);
        ASSERT_EQ(code(LIAEAddURLAtEnd(desktop::fileURLForPath(path), true)), 0) << name;
        const auto listed = items();
        ASSERT_EQ(listed.size(), 1u) << name;
        EXPECT_EQ(desktop::pathForFileURL(listed[0].URL), path) << name;
        EXPECT_TRUE(listed[0].Hidden) << name;
    }
}

// A value written into an entry reads back whole, the blanks a reader trims
// from its ends included.
TEST(DesktopEntryValues, WrittenValuesReadBackUnchanged)
{
    // In the value ending in a backslash and an s, those two characters must come back as they are
    // and not be read as an escaped blank.
    for (const std::string value :
         {" lead", "trail ", "  both  ", " ", "in side", "back\\slash\\s", "tab\t", "cr\r", "new\nline", ""}) {
        // Goes through the whole parser because that is where the ends get trimmed; the parsed
        // entry still holds the escaped text, so unescapeValue comes last.
        const auto entry = desktop::parseDesktopEntry("[Desktop Entry]\nName=" + desktop::escapeValue(value) + "\n");
        ASSERT_TRUE(entry) << value;
        EXPECT_EQ(desktop::unescapeValue(entry->at("Name")), value) << value;
    }
}

// Another program's entry already has the plain name, so the two adds get -2 and -3. Adding the
// same program twice makes two entries.
TEST_F(LoginItemsTest, AddTakesTheNextFreeNameAndReplacesNothing)
{
    const std::string launcher = program("BrellowLauncher.app");
    writeEntry("brellow-launcher.desktop", "[Desktop Entry]\nExec=/bin/other\n");
    ASSERT_EQ(code(LIAEAddURLAtEnd(desktop::fileURLForPath(launcher), false)), 0);
    ASSERT_EQ(code(LIAEAddURLAtEnd(desktop::fileURLForPath(launcher), false)), 0);
    // A hyphen sorts before a dot, which puts the numbered names ahead of the plain one.
    EXPECT_EQ(entryNames(), (std::vector<std::string> {"brellow-launcher-2.desktop", "brellow-launcher-3.desktop",
                                                       "brellow-launcher.desktop"}));
    EXPECT_EQ(readFile(autostartFolder() / "brellow-launcher.desktop"), "[Desktop Entry]\nExec=/bin/other\n");
}

TEST_F(LoginItemsTest, AddRefusesMissingAndNonUtf8Programs)
{
    EXPECT_EQ(code(LIAEAddURLAtEnd(desktop::fileURLForPath((mPrograms / "absent").string()), true)), ENOENT);
    // The byte 0xff cannot occur in UTF-8. The file does exist, so the refusal comes from its name
    // and not from ENOENT.
    const std::string odd = program("bad\xff name");
    const Result<void> refused = LIAEAddURLAtEnd(desktop::fileURLForPath(odd), true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), EILSEQ);
    EXPECT_NE(refused.error().message().find("not UTF-8"), std::string::npos);
    EXPECT_TRUE(entryNames().empty());
}

// Indexes count listed items, not files: the hidden b.desktop and notes.txt are skipped, so a is
// 0, c is 1 and d is 2.
TEST_F(LoginItemsTest, RemoveDeletesTheEntryAtAnIndexOfTheListedItems)
{
    writeEntry("a.desktop", "[Desktop Entry]\nExec=/bin/a\n");
    writeEntry("b.desktop", "[Desktop Entry]\nExec=/bin/b\nHidden=true\n");
    writeEntry("c.desktop", "[Desktop Entry]\nExec=/bin/c\n");
    writeEntry("d.desktop", "[Desktop Entry]\nExec=/bin/d\n");
    writeEntry("notes.txt", "not an entry");
    ASSERT_EQ(items().size(), 3u);
    EXPECT_EQ(code(LIAERemove(1, "file:///bin/c")), 0);
    EXPECT_EQ(entryNames(), (std::vector<std::string> {"a.desktop", "b.desktop", "d.desktop", "notes.txt"}));
    // With c gone, d has moved to index 1, so index 2 lies past the end. The matching URL does not
    // help, and d stays.
    EXPECT_EQ(code(LIAERemove(2, "file:///bin/d")), EINVAL);
}

// Removal takes an index and the URL the caller saw there, and deletes only when the item now at
// that index still has that URL. Otherwise it fails with ESTALE, leaves every entry and does not
// look for the URL at another index.
TEST_F(LoginItemsTest, RemoveLeavesAnEntryThatTookThePositionMeanwhile)
{
    const std::string ours = "[Desktop Entry]\nExec=/opt/brellow/brellow-launcher\n";
    const std::string url = "file:///opt/brellow/brellow-launcher";
    const struct {
        const char* name;
        std::function<void()> meanwhile; // between the caller's listing and the removal
        int result;
        std::vector<std::string> left;
    } cases[] = {
        {"nothing changed", [] {}, 0, {"z.desktop"}},
        {"another entry sorted in before it",
         [&] { writeEntry("a.desktop", "[Desktop Entry]\nExec=/usr/bin/mail\n"); },
         ESTALE,
         {"a.desktop", "m.desktop", "z.desktop"}},
        {"its file now starts another program",
         [&] { writeEntry("m.desktop", "[Desktop Entry]\nExec=/usr/bin/editor\n"); },
         ESTALE,
         {"m.desktop", "z.desktop"}},
    };
    for (const auto& c : cases) {
        for (const auto& name : entryNames())
            fs::remove(autostartFolder() / name);
        // Written anew for each case, since an earlier one may have changed or removed it. It
        // sorts before z.desktop, so it is item 0 until a.desktop comes in and moves it to 1.
        writeEntry("m.desktop", ours);
        writeEntry("z.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
        const auto listed = items();
        ASSERT_EQ(listed.front().URL, url) << c.name;
        c.meanwhile();
        EXPECT_EQ(code(LIAERemove(0, url)), c.result) << c.name;
        EXPECT_EQ(entryNames(), c.left) << c.name;
    }
}

// A missing folder is no error either: items() itself expects the listing to succeed.
TEST_F(LoginItemsTest, MissingFolderIsAnEmptyList)
{
    fs::remove_all(autostartFolder());
    EXPECT_TRUE(items().empty());
}
