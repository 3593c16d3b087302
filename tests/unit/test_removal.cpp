// Removal command lines, their log lines, the real tools, and the trash info
// that follows a removed item.

#include "Preferences.h"
#include "PrivateMount.h"
#include "Removal.h"
#include "SettingsKeys.h"
#include "UnitSupport.h"

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

struct Recorded {
    std::string program;
    std::vector<std::string> arguments;
};

// Most tests use mRemoval, whose runner starts nothing: it stores the command in mRuns and reports
// exit status 0. Tests that need real files removed call realTools on the same settings domain.
class RemovalTest : public ::testing::Test {
protected:
    // May be called again inside a test. Each call takes the next domain number and replaces
    // mRemoval, but mRuns keeps its entries and must be cleared by the caller.
    void SetUp() override
    {
        privateHome();
        // A fresh settings domain per test, so that nothing is stored.
        static int domain = 0;
        mAppID = "test.removal." + std::to_string(++domain);
        mRemoval.emplace(mAppID, "/opt/brellow/srm",
                         [this](const std::string& program, const std::vector<std::string>& arguments) {
                             mRuns.push_back({program, arguments});
                             return std::optional<int>(0);
                         });
    }

    // The value is not flushed; it is visible at once because forAppID returns the same store for
    // a domain throughout the process.
    void set(const char* key, PrefValue value) const
    {
        Preferences::forAppID(mAppID).setAppValue(key, std::move(value));
    }
    // The same domain with the tools really run, srm at secureRemoveTool.
    Removal realTools(const std::string& secureRemoveTool) const { return Removal(mAppID, secureRemoveTool); }

    std::string mAppID;
    std::optional<Removal> mRemoval;
    std::vector<Recorded> mRuns;
};

using Lines = std::vector<std::string>;

// An empty optional means the key is not stored at all, which differs from a stored false.
// removeLine is expected from removePath and secureLine from secureRemovePath.
struct RemovalCase {
    const char* name;
    std::optional<PrefValue> secure, random, dod, gutmann;
    Lines removeLine, secureLine;
};

} // namespace

TEST_F(RemovalTest, CommandLinesFollowTheSettings)
{
    const auto yes = PrefValue::fromBool(true);
    const auto no = PrefValue::fromBool(false);
    const std::string rm = "/bin/rm", srm = "/opt/brellow/srm";
    // rm never crosses into another file system.
    const Lines rmLine {rm, "-r", "-f", "--one-file-system", "P"};
    // The secure switch matters to removePath alone; secureRemovePath uses srm in each case. The
    // level picks the flag: -s for one pass, -m for seven, none for 35, and seven wins over one if
    // both are set. A value of another kind counts as not set, so the string "true" leaves
    // removePath on rm.
    const RemovalCase cases[] = {
        // No level stored is one pass, as the window shows it.
        {"nothing stored", {}, {}, {}, {}, rmLine, {srm, "-r", "-f", "-s", "P"}},
        {"secure off, one pass stored", no, yes, no, no, rmLine, {srm, "-r", "-f", "-s", "P"}},
        {"secure on, 35 passes", yes, no, no, yes, {srm, "-r", "-f", "P"}, {srm, "-r", "-f", "P"}},
        {"secure on, no level", yes, {}, {}, {}, {srm, "-r", "-f", "-s", "P"}, {srm, "-r", "-f", "-s", "P"}},
        {"secure on, every level false", yes, no, no, no, {srm, "-r", "-f", "-s", "P"}, {srm, "-r", "-f", "-s", "P"}},
        {"both levels: seven passes", yes, yes, yes, no, {srm, "-r", "-f", "-m", "P"}, {srm, "-r", "-f", "-m", "P"}},
        {"switch of another kind", PrefValue::fromString("true"), yes, {}, {}, rmLine, {srm, "-r", "-f", "-s", "P"}},
        {"level of another kind",
         yes,
         PrefValue::fromInt(1),
         {},
         {},
         {srm, "-r", "-f", "-s", "P"},
         {srm, "-r", "-f", "-s", "P"}},
    };
    for (const auto& c : cases) {
        // Gives each case an empty domain, so settings of the case before cannot leak in.
        SetUp();
        for (auto [key, value] : {std::pair {keys::kSecureDelete, c.secure}, std::pair {keys::k1Random, c.random},
                                  std::pair {keys::k7DoD, c.dod}, std::pair {keys::k35Gutmann, c.gutmann}}) {
            if (value)
                set(key, *value);
        }
        mRemoval->removePath("P");
        mRemoval->secureRemovePath("P");
        mRemoval->insecureRemovePath("P");
        ASSERT_EQ(mRuns.size(), 3u);
        auto line = [](const Recorded& run) {
            Lines all {run.program};
            all.insert(all.end(), run.arguments.begin(), run.arguments.end());
            return all;
        };
        EXPECT_EQ(line(mRuns[0]), c.removeLine) << c.name;
        EXPECT_EQ(line(mRuns[1]), c.secureLine) << c.name;
        // The insecure call must give the rm line whatever the settings say.
        EXPECT_EQ(line(mRuns[2]), rmLine) << c.name;
        mRuns.clear();
    }
}

// Two removal objects of one process keep their own settings domains.
TEST_F(RemovalTest, EachReadsTheDomainItWasBuiltWith)
{
    auto record = [this](const std::string& program, const std::vector<std::string>& arguments) {
        mRuns.push_back({program, arguments});
        return std::optional<int>(0);
    };
    // Nothing is set in this second domain, so it must stay on rm while the switch is on in the
    // fixture's domain.
    const Removal other(mAppID + ".other", "/opt/brellow/srm", record);
    set(keys::kSecureDelete, PrefValue::fromBool(true));
    other.removePath("P");
    mRemoval->removePath("P");
    ASSERT_EQ(mRuns.size(), 2u);
    EXPECT_EQ(mRuns[0].program, "/bin/rm");
    EXPECT_EQ(mRuns[1].program, "/opt/brellow/srm");
}

TEST_F(RemovalTest, LogsTheEscapedPathAndPassesItUnchanged)
{
    // Holds each character the log escapes. The ampersand must be replaced just once: a second
    // pass would turn &lt; into &amp;lt;.
    const std::string path = "/t/files/50% <of> \"my\" & @you";
    StderrCapture log;
    mRemoval->insecureRemovePath(path);
    set(keys::kSecureDelete, PrefValue::fromBool(true));
    mRemoval->removePath(path);
    const std::string text = log.text();
    const std::string escaped = "/t/files/50&pct; &lt;of&gt; &quot;my&quot; &amp; &at;you";
    EXPECT_NE(text.find("Delete old item named: " + escaped + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Secure delete old item named: " + escaped + "\n"), std::string::npos) << text;
    ASSERT_EQ(mRuns.size(), 2u);
    // Escaping is for the log alone; an escaped path handed to the tool would name a different
    // file.
    EXPECT_EQ(mRuns[0].arguments.back(), path);
    EXPECT_EQ(mRuns[1].arguments.back(), path);
}

TEST_F(RemovalTest, RealToolsRemoveItemsAndTheirTrashInfo)
{
    const Removal removal = realTools(BRELLOW_RESOURCE_DIR "/srm");
    TempDir top;
    fs::create_directories(top / "files/folder/sub");
    fs::create_directories(top / "info");
    writeFile(top / "files/folder/sub/f", "data");
    writeFile(top / "info/folder.trashinfo", "[Trash Info]\nPath=/x/folder\nDeletionDate=2026-01-01T00:00:00\n");
    writeFile(top / "files/secret", "secret");
    writeFile(top / "info/secret.trashinfo", "[Trash Info]\nPath=/x/secret\nDeletionDate=2026-01-01T00:00:00\n");

    // Nothing is stored yet, so this run goes through rm, while the secureRemovePath call below
    // goes through srm. Both must also delete the matching .trashinfo file.
    removal.removePath((top / "files/folder").string());
    set(keys::k1Random, PrefValue::fromBool(true));
    removal.secureRemovePath((top / "files/secret").string());
    EXPECT_FALSE(fs::exists(top / "files/folder"));
    EXPECT_FALSE(fs::exists(top / "files/secret"));
    EXPECT_TRUE(fs::is_empty(top / "info"));
}

// The trash info may go only when the item is really gone; otherwise the item would stay in the
// trash without its record of origin.
TEST_F(RemovalTest, ItemThatStaysKeepsItsTrashInfoAndAMissingToolIsLogged)
{
    const Removal removal = realTools("/nonexistent/srm");
    TempDir top;
    fs::create_directories(top / "files");
    fs::create_directories(top / "info");
    writeFile(top / "files/item", "keep");
    writeFile(top / "info/item.trashinfo", "[Trash Info]\n");
    StderrCapture log;
    removal.secureRemovePath((top / "files/item").string());
    EXPECT_NE(log.text().find("Could not start /nonexistent/srm"), std::string::npos);
    EXPECT_TRUE(fs::exists(top / "files/item"));
    EXPECT_TRUE(fs::exists(top / "info/item.trashinfo"));
}

TEST_F(RemovalTest, NeverReachesIntoAFileSystemMountedInsideTheItem)
{
    const Removal removal = realTools(BRELLOW_RESOURCE_DIR "/srm");
    TempDir top;
    fs::create_directories(top / "info");
    for (const char* item : {"plain", "secure"}) {
        const fs::path mountPoint = top / "files" / item / "stick";
        fs::create_directories(mountPoint);
        // Mounting may be refused on the machine; the test is then skipped, not failed.
        if (const auto why = mountPrivately("tmpfs", "tmpfs", mountPoint.string()))
            GTEST_SKIP() << "no private mount namespace: " << *why;
        writeFile(mountPoint / "precious", "do not touch");
        // A file outside the mount gives the tools something in the item they are allowed to
        // remove.
        writeFile(top / "files" / item / "beside", "b");
    }
    removal.removePath((top / "files/plain").string());
    set(keys::kSecureDelete, PrefValue::fromBool(true));
    // With the switch now on, the same call goes through srm, so both tools are tested against a
    // mount.
    removal.removePath((top / "files/secure").string());
    for (const char* item : {"plain", "secure"}) {
        EXPECT_EQ(readFile(top / "files" / item / "stick/precious"), "do not touch") << item;
        // Unmounted here, after the check, so that no mount is left below the temporary folder
        // when it goes out of scope.
        unmountPrivately((top / "files" / item / "stick").string());
    }
}
