// The plain parts of the command line: how names are shown, how the command
// line is read, how a pass is followed through the Trash folders, and what
// the archive list shows.

#include "ArchiveListing.h"
#include "CommandLine.h"
#include "DisplayText.h"
#include "Settings.h"
#include "TrashItemName.h"
#include "TrashWatch.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using namespace brellow::cli;
using brellow::Settings;
using brellow::test::ScopedEnv;
using brellow::test::TempDir;
using brellow::test::writeFile;
namespace fs = std::filesystem;

// Each row runs raw bytes through displayText. Well-formed UTF-8 passes through, as the two-,
// three- and four-byte characters in the second row show, while control bytes, DEL and bytes that
// form no valid sequence turn into \xNN. Doubling the backslash keeps the mapping reversible: the
// lone byte 0xff shows as \xff, and a name that really holds those four characters shows as \\xff.
TEST(DisplayText, EscapesWhatATerminalWouldActOnAndKeepsTheRest)
{
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"plain name.zip", "plain name.zip"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa6", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xa6"},
        {"bad\xff.zip", "bad\\xff.zip"},
        {"back\\slash", "back\\\\slash"},
        {"tab\tnew\nline\rcr", "tab\\tnew\\nline\\rcr"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x9b", "c1\\xc2\\x9b"},           // a one-byte CSI in UTF-8
        {"cut\xe2\x82", "cut\\xe2\\x82"},         // a sequence that ends too early
        {"over\xc0\xaf", "over\\xc0\\xaf"},       // an overlong "/"
        {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"}, // a UTF-16 surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayText(c.bytes), c.shown) << c.bytes;
        // The JSON library's dump throws on a string that is not valid UTF-8, so this line also
        // proves that the shown text can go into JSON output, even for rows whose bytes are
        // broken.
        EXPECT_NO_THROW((void)nlohmann::json(displayText(c.bytes)).dump()) << c.bytes;
    }
    // A byte and the text that shows it stay apart.
    EXPECT_NE(displayText("\xff"), displayText("\\xff"));
}

TEST(CommandLine, ReadsEachCommandAndItsOptions)
{
    // std::get throws when parseCommandLine returns a UsageError, so a command line that is
    // wrongly refused fails the test here and is not compared as if it were an Invocation.
    const auto parse = [](std::vector<std::string> arguments) {
        return std::get<Invocation>(parseCommandLine(arguments));
    };
    EXPECT_EQ(parse({"status"}).command, Command::Status);
    EXPECT_FALSE(parse({"compact"}).wait);
    EXPECT_TRUE(parse({"compact", "--wait"}).wait);
    EXPECT_EQ(parse({"cancel"}).command, Command::Cancel);
    EXPECT_EQ(parse({"quit"}).command, Command::Quit);
    EXPECT_TRUE(parse({"list", "--json"}).json);

    // The destination stands between two archives on purpose: -o must take exactly one argument,
    // blanks included, and b.7z after it must still count as an archive, in the order given.
    const Invocation extract = parse({"extract", "a.zip", "-o", "/tmp/with blanks", "b.7z"});
    EXPECT_EQ(extract.archives, (std::vector<std::string> {"a.zip", "b.7z"}));
    EXPECT_EQ(extract.destination, "/tmp/with blanks");
    EXPECT_EQ(parse({"extract", "-o/out", "a.zip"}).destination, "/out");
    // After the double dash, arguments are names whatever they look like. Without it, -o.zip would
    // read like -o/out above, as a destination named .zip, and --help would ask for help.
    EXPECT_EQ(parse({"extract", "--", "-o.zip", "--help"}).archives, (std::vector<std::string> {"-o.zip", "--help"}));
    EXPECT_FALSE(parse({"extract", "a.zip"}).destination.has_value());

    // Help must win over the other checks: extract without an archive is a usage error in the next
    // test, but with --help it has to parse.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             {"--help"}, {"-h"}, {"status", "--help"}, {"extract", "--help"}, {"compact", "--wait", "-h"}}) {
        EXPECT_TRUE(parse(arguments).help) << arguments.front();
    }
}

TEST(CommandLine, RefusesBadUsageInOneLine)
{
    // The rows cover a missing or unknown command, stray words, options that belong to another
    // command, and an -o that lacks its value or comes twice. An extract that has a destination
    // but no archive is refused as well.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"status", "now"},
        {"status", "--wait"},
        {"compact", "--json"},
        {"quit", "-f"},
        {"list", "--wait"},
        {"restore", "--all", "--newest", "a"},
        {"extract", "a.zip", "--parents"},
        {"help", "nosuch"},
        {"start", "now"},
        {"extract"},
        {"extract", "-o", "/tmp"},
        {"extract", "a.zip", "-o"},
        {"extract", "a.zip", "-o", "x", "-o", "y"},
        {"extract", "a.zip", "--force"},
    };
    for (const auto& arguments : cases) {
        const auto parsed = parseCommandLine(arguments);
        // The ASSERT has to come before std::get, which would throw on an Invocation and end the
        // test without showing which arguments were accepted.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << testing::PrintToString(arguments);
        const std::string& message = std::get<UsageError>(parsed).message;
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(CommandLine, EveryCommandHasItsOwnHelp)
{
    // The general help, which std::nullopt selects, is what each text is compared with, so a
    // command that merely falls back to it is caught. The list is written by hand: a new Command
    // value is checked here once it is added.
    for (const auto command :
         {Command::Status, Command::Compact, Command::Cancel, Command::Quit, Command::List, Command::Extract}) {
        EXPECT_TRUE(helpText(command).starts_with("Usage: brellow ")) << helpText(command);
        EXPECT_NE(helpText(command), helpText(std::nullopt));
    }
}

// Holds a plain folder that tests change between two calls of TrashWatch::update. put and take
// play the part of the helper and the user, and at gives the full path in the form a TrashChange
// reports it.
class TrashWatchTest : public ::testing::Test {
protected:
    void put(const std::string& name) { writeFile(mFolder / name, name); }
    void take(const std::string& name) { fs::remove(mFolder / name); }
    std::string at(const std::string& name) const { return (mFolder / name).string(); }

    TempDir mFolder;
};

TEST_F(TrashWatchTest, TellsPackedItemsExpiredArchivesAndVanishedItemsApart)
{
    for (const auto* name : {"a", "b", "c", "d", "old.zip", "keep.7z", ".hidden"})
        put(name);
    put("d.zip");   // a user's own archive named like d's would be
    TrashWatch watch({mFolder.str()});
    // Eight files are in the folder but just a, b, c and d count as items. The two zip archives,
    // the 7z archive and the hidden file are left out.
    EXPECT_EQ(watch.itemCount(), 4u);
    // An empty first update shows that the constructor already took the starting picture; what was
    // there before the watch began is not reported as a change.
    EXPECT_TRUE(watch.update().empty());

    // The archive appears and the item goes between two updates, so the watch sees both at once
    // and has to join them into one Packed change, not a new archive and a vanished item.
    put("a.zip");
    take("a");
    auto changes = watch.update();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, TrashChange::Kind::Packed);
    EXPECT_EQ(changes[0].path, at("a"));
    EXPECT_EQ(changes[0].archive, at("a.zip"));

    // d.zip was there before: d's archive is the numbered one.
    put("d 1.zip");
    take("d");
    take("old.zip");
    take("b");   // gone without an archive
    changes = watch.update();
    // The indexes below rely on the order of the changes: the expired archive comes first, then
    // the items that went, b before d, although d was taken first.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, TrashChange::Kind::Expired);
    EXPECT_EQ(changes[0].path, at("old.zip"));
    EXPECT_EQ(changes[1].kind, TrashChange::Kind::Gone);
    EXPECT_EQ(changes[1].path, at("b"));
    EXPECT_EQ(changes[2].kind, TrashChange::Kind::Packed);
    EXPECT_EQ(changes[2].archive, at("d 1.zip"));

    // An archive counts for one item only, and each change is told once.
    take("a.zip");
    // a.zip was still there at the last update and is gone now, yet no Expired follows, because it
    // was already reported as the archive of a. old.zip, which belonged to no watched item, did
    // give Expired.
    EXPECT_TRUE(watch.update().empty());
}

// An archive belongs to an item if its name is the item's name, optionally a blank and a number,
// and the extension. report-2024.zip has no blank and the 1x in report 1x.zip is no number, so
// neither counts and the item is Gone.
TEST_F(TrashWatchTest, ANameThatOnlyBeginsLikeTheItemIsNotItsArchive)
{
    put("report");
    TrashWatch watch({mFolder.str()});
    put("report-2024.zip");
    put("report 1x.zip");
    take("report");
    const auto changes = watch.update();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, TrashChange::Kind::Gone);
}

// A home Trash and a volume Trash (.Trash-1000 on a "volume" folder).
class ArchiveListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& trash : {home(), volume()}) {
            fs::create_directories(trash / "files");
            fs::create_directories(trash / "info");
        }
    }
    fs::path home() const { return mRoot / "home/Trash"; }
    // The Trash sits directly in the volume's top folder. That folder, here stick, is what a
    // relative Path in the volume's trash info is resolved against.
    fs::path volume() const { return mRoot / "stick/.Trash-1000"; }

    TempDir mRoot;
};

TEST_F(ArchiveListingTest, ShowsSizesDateAndItemPathByDeletionDate)
{
    writeFile(home() / "files/My Report.pdf.zip", std::string(1000, 'x'));
    writeFile(home() / "info/My Report.pdf.zip.trashinfo",
              "[Trash Info]\nPath=/home/me/My%20Report.pdf.zip\nDeletionDate=2026-12-01T10:00:00\n"
              "X-Brellow-OriginalSize=4096\n");
    writeFile(home() / "files/no info.7z", "1234567");
    // An archive name can also belong to a folder. Its size is the sum of the files below it at
    // any depth, here 3 bytes in inner/a and 2 in b, shown as 5 bytes.
    fs::create_directories(home() / "files/folder.zip/inner");
    writeFile(home() / "files/folder.zip/inner/a", "abc");
    writeFile(home() / "files/folder.zip/b", "de");
    const std::string oddName = "caf\xe9\tnew.zip";   // Latin-1, with a tab
    writeFile(volume() / "files" / oddName, "z");
    writeFile(volume() / "info" / (oddName + ".trashinfo"),
              "[Trash Info]\nPath=photos/caf%E9%09new.zip\nDeletionDate=2026-11-30T08:15:00\n");

    // The archives are passed in an order unlike the expected one. The two dated ones must swap
    // places, and the two undated ones must stay as given, no info.7z before folder.zip.
    const auto entries = describeArchives({(home() / "files/My Report.pdf.zip").string(),
                                           (home() / "files/no info.7z").string(),
                                           (home() / "files/folder.zip").string(),
                                           (volume() / "files" / oddName).string()});
    const std::string stick = (mRoot / "stick").string();
    // Oldest first, undated last; a marked archive shows its item's name, path
    // and size. Without an age, nothing expires.
    const Settings noExpiry;
    // Sizes use steps of 1000, so the 4096 bytes of the original show as 4.1 kB. The relative Path
    // photos/caf%E9%09new.zip is decoded, put below stick and then escaped, which keeps the tab
    // inside the name from splitting the columns.
    EXPECT_EQ(formatText(entries, noExpiry), "caf\\xe9\\tnew.zip\t1 byte\t2026-11-30T08:15:00\t" + stick +
                                       "/photos/caf\\xe9\\tnew.zip\tnever\n"
                                       "My Report.pdf\t1.0 kB of 4.1 kB\t2026-12-01T10:00:00\t/home/me/My Report.pdf\tnever\n"
                                       "no info.7z\t7 bytes\t-\t-\tnever\n"
                                       "folder.zip\t5 bytes\t-\t-\tnever\n");
    // With the third argument true the line starts with the archive's own name and not the item's.
    // The leading newline in the search text pins the match to the start of a line, which works
    // because this entry is the second one.
    EXPECT_TRUE(formatText(entries, noExpiry, true).find("\nMy Report.pdf.zip\t1.0 kB of 4.1 kB\t") !=
                std::string::npos);

    const auto json = nlohmann::json::parse(formatJson(entries, noExpiry));
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[1]["name"], "My Report.pdf.zip");
    EXPECT_EQ(json[1]["itemName"], "My Report.pdf");
    EXPECT_EQ(json[1]["path"], (home() / "files/My Report.pdf.zip").string());
    EXPECT_EQ(json[1]["size"], 1000);
    EXPECT_EQ(json[1]["originalSize"], 4096);
    EXPECT_EQ(json[1]["deletionDate"], "2026-12-01T10:00:00");
    EXPECT_EQ(json[1]["originalPath"], "/home/me/My Report.pdf.zip");
    EXPECT_EQ(json[1]["itemPath"], "/home/me/My Report.pdf");
    EXPECT_TRUE(json[0]["originalSize"].is_null());
    // JSON has to be valid UTF-8, so the Latin-1 byte and the tab appear in the same escaped form
    // as in the text listing.
    EXPECT_EQ(json[0]["itemPath"], stick + "/photos/caf\\xe9\\tnew.zip");
    EXPECT_TRUE(json[2]["deletionDate"].is_null());
    EXPECT_TRUE(json[2]["originalPath"].is_null());
    EXPECT_TRUE(json[2]["itemPath"].is_null());
    EXPECT_TRUE(json[1]["expires"].is_null());
}

// The last field is the moment the helper removes the archive, by its own
// rule; a date past 2262 never expires.
TEST_F(ArchiveListingTest, ShowsWhenTheHelperRemovesEachArchive)
{
    // Deletion dates carry no time zone and are read as local time, so the zone is fixed to give
    // the same results on any machine.
    const ScopedEnv zone("TZ", "Europe/Berlin");
    // One month after 31 January would be 31 February, which does not exist, so that archive
    // expires at the first moment of 1 March. From 30 November the same step lands on 30 December
    // with the time of day unchanged.
    const struct {
        const char* name;
        const char* deletionDate;
        const char* expires;
    } cases[] = {
        {"month end.zip", "2026-01-31T10:00:00", "2026-03-01T00:00:00"},
        {"plain.zip", "2026-11-30T08:15:00", "2026-12-30T08:15:00"},
        {"2263.zip", "2263-06-01T12:00:00", "never"},
        {"2300.zip", "2300-01-01T00:00:00", "never"},
        {"9999.zip", "9999-12-31T23:59:59", "never"},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        writeFile(home() / "files" / c.name, "z");
        writeFile(home() / "info" / (std::string(c.name) + ".trashinfo"),
                  "[Trash Info]\nPath=/home/me/" + std::string(c.name) + "\nDeletionDate=" + c.deletionDate + "\n");
        paths.push_back((home() / "files" / c.name).string());
    }
    // Turning the switch on is enough: the number and the unit keep their defaults, which make one
    // month.
    Settings oneMonth;
    oneMonth.autoDelete = true;
    const auto entries = describeArchives(paths);
    const std::string text = formatText(entries, oneMonth);
    const auto json = nlohmann::json::parse(formatJson(entries, oneMonth));
    for (const auto& c : cases) {
        EXPECT_NE(text.find(std::string("\t/home/me/") + c.name + "\t" + c.expires + "\n"), std::string::npos)
            << c.name << "\n" << text;
        for (const auto& entry : json) {
            // The listing sorts by deletion date, so entries are found by name and not by their
            // place in the table. What the text shows as never is null in JSON.
            if (entry["name"] == c.name) {
                EXPECT_EQ(entry["expires"], std::string(c.expires) == "never" ? nlohmann::json(nullptr)
                                                                              : nlohmann::json(c.expires))
                    << c.name;
            }
        }
    }
}

TEST_F(ArchiveListingTest, FindsTheArchiveAUserNames)
{
    const std::string a = (home() / "files/a.zip").string();
    const std::string twin = (volume() / "files/a.zip").string();
    const std::string odd = (home() / "files/b\xff.7z").string();
    const std::vector<std::string> archives {a, twin, odd};

    // Folds the three possible results of resolveArchive into one string, so that each expectation
    // below fits on a line and a failure prints readable text.
    const auto resolved = [&](const std::string& given) -> std::string {
        const auto found = resolveArchive(given, archives);
        if (std::holds_alternative<NotFound>(found))
            return "not found";
        if (std::holds_alternative<Ambiguous>(found))
            return "ambiguous";
        return std::get<std::string>(found);
    };
    EXPECT_EQ(resolved(a), a);
    // A full path is compared after its dot-dot steps are resolved, so another spelling of the
    // same file is still found.
    EXPECT_EQ(resolved((home() / "files/../files/a.zip").string()), a);
    // Two folders hold an a.zip, so the bare name cannot decide between them; the full path above
    // can.
    EXPECT_EQ(resolved("a.zip"), "ambiguous");
    EXPECT_EQ(resolved("b\xff.7z"), odd);
    EXPECT_EQ(resolved("b\\xff.7z"), odd);   // as `brellow list` shows it
    EXPECT_EQ(resolved(displayText(odd)), odd);
    EXPECT_EQ(resolved("c.zip"), "not found");
    // A given path has to match as a whole. It must not fall back to its last part, which would
    // match the archives named a.zip in other folders.
    EXPECT_EQ(resolved((mRoot / "elsewhere/a.zip").string()), "not found");
}

TEST(TrashItemName, IsTheItemsOwnNameForAPackedArchiveOnly)
{
    struct Case {
        std::string archive;
        std::optional<std::string> path;
        bool marked;
        std::string item;
    };
    // For a marked archive the name comes from Path without the archive extension, so the 2 in
    // notes.txt 2.zip goes but the one in notes 2.txt.7z stays. If Path is missing or has no
    // archive extension, the archive's own name is used and a trailing number is dropped: photos
    // 12.zip gives photos. Without the mark the name is left as it is.
    for (const Case& named : std::vector<Case> {
             {"notes.txt.zip", "/home/me/notes.txt.zip", true, "notes.txt"},
             {"notes.txt 2.zip", "/home/me/notes.txt.zip", true, "notes.txt"},   // packed under a numbered name
             {"notes 2.txt.7z", "/home/me/notes 2.txt.7z", true, "notes 2.txt"},
             {"photos 12.zip", std::nullopt, true, "photos"},                    // no Path: the number goes
             {"photos 12.zip", "/home/me/elsewhere", true, "photos"},
             {"mine.zip", "/home/me/mine.zip", false, "mine.zip"},               // a user's own zip
             {"report.pdf", "/home/me/report.pdf", false, "report.pdf"},         // not packed
         }) {
        EXPECT_EQ(brellow::trashItemName(named.archive, named.path, named.marked), named.item) << named.archive;
    }
}
