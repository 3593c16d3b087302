// The plain parts of the command line: how names are shown, how the command
// line is read, how a pass is followed through the Trash folders, and what
// the archive list shows.

#include "ArchiveListing.h"
#include "CommandLine.h"
#include "DisplayText.h"
#include "Settings.h"
#include "TrashItemName.h"
#include "TrashListing.h"
#include "TrashWatch.h"
#include "UnitSupport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <filesystem>
#include <sstream>

using namespace brellow::cli;
using brellow::Settings;
using brellow::test::ScopedEnv;
using brellow::test::TempDir;
using brellow::test::writeFile;
namespace fs = std::filesystem;

TEST(DisplayText, EscapesWhatATerminalWouldActOnAndKeepsTheRest)
{
    // Printable UTF-8 passes unchanged, a backslash is doubled, tab, newline and carriage return
    // get their short forms, and other bytes become \x with two hex digits. Broken sequences are
    // escaped byte by byte: the cut one gives \xe2\x82. U+009B is valid UTF-8 and is escaped
    // nevertheless, because a terminal may obey it.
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
        {"c1\xc2\x9b", "c1\\xc2\\x9b"},            // a one-byte CSI in UTF-8
        {"cut\xe2\x82", "cut\\xe2\\x82"},          // a sequence that ends too early
        {"over\xc0\xaf", "over\\xc0\\xaf"},        // an overlong "/"
        {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"}, // a UTF-16 surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayText(c.bytes), c.shown) << c.bytes;
        // dump() throws on text that is not valid UTF-8, so this shows that the escaped form can
        // go into JSON whatever bytes the name had.
        EXPECT_NO_THROW((void)nlohmann::json(displayText(c.bytes)).dump()) << c.bytes;
    }
    // A byte and the text that shows it stay apart.
    EXPECT_NE(displayText("\xff"), displayText("\\xff"));
}

TEST(CommandLine, ReadsEachCommandAndItsOptions)
{
    // std::get throws if the parser returned a usage error, so a line refused by mistake fails the
    // test rather than yielding a default Invocation.
    const auto parse = [](std::vector<std::string> arguments) {
        return std::get<Invocation>(parseCommandLine(arguments));
    };
    EXPECT_EQ(parse({"status"}).command, Command::Status);
    EXPECT_FALSE(parse({"compact"}).wait);
    EXPECT_TRUE(parse({"compact", "--wait"}).wait);
    EXPECT_EQ(parse({"cancel"}).command, Command::Cancel);
    EXPECT_EQ(parse({"quit"}).command, Command::Quit);
    EXPECT_TRUE(parse({"list", "--json"}).json);
    EXPECT_TRUE(parse({"list", "--packed"}).packedOnly);

    // Options may stand between the names; the names are collected in their given order without
    // them.
    const Invocation rm = parse({"rm", "--yes", "a.txt", "--newest", "b"});
    EXPECT_EQ(rm.command, Command::Remove);
    EXPECT_TRUE(rm.yes && rm.newest);
    EXPECT_EQ(rm.archives, (std::vector<std::string> {"a.txt", "b"}));
    EXPECT_EQ(parse({"empty"}).olderThanDays, std::nullopt);
    EXPECT_EQ(parse({"empty", "--older-than", "30", "--yes"}).olderThanDays, 30);
    // Zero is a value of its own here, distinct from the missing option above, which leaves the
    // optional empty. The number may follow as the next word or after an equals sign.
    EXPECT_EQ(parse({"empty", "--older-than=0"}).olderThanDays, 0);

    // The word after -o is the destination and must not be counted among the archives, although
    // names stand on both sides of it.
    const Invocation extract = parse({"extract", "a.zip", "-o", "/tmp/with blanks", "b.7z"});
    EXPECT_EQ(extract.archives, (std::vector<std::string> {"a.zip", "b.7z"}));
    EXPECT_EQ(extract.destination, "/tmp/with blanks");
    EXPECT_EQ(parse({"extract", "-o/out", "a.zip"}).destination, "/out");
    // After "--" words are names even if they look like options, which is how a file called -o.zip
    // can be reached.
    EXPECT_EQ(parse({"extract", "--", "-o.zip", "--help"}).archives, (std::vector<std::string> {"-o.zip", "--help"}));
    EXPECT_FALSE(parse({"extract", "a.zip"}).destination.has_value());

    for (const auto& arguments : std::vector<std::vector<std::string>> {
             {"--help"}, {"-h"}, {"status", "--help"}, {"extract", "--help"}, {"compact", "--wait", "-h"}}) {
        // Asking for help wins over a missing operand: "extract" alone is refused, "extract
        // --help" is not.
        EXPECT_TRUE(parse(arguments).help) << arguments.front();
    }
}

TEST(CommandLine, RefusesBadUsageInOneLine)
{
    // The cases cover a missing or unknown command, surplus words, options that belong to other
    // commands, options that exclude each other, a repeated -o, and missing or malformed values.
    // "extract -o /tmp" is refused because /tmp is taken as the destination and no archive
    // remains. For the age, "-1" and "3x" show that the whole word must be a number that is not
    // negative.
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
        {"rm"},
        {"rm", "--all", "--newest", "a"},
        {"empty", "a.txt"},
        {"empty", "--older-than"},
        {"empty", "--older-than", "-1"},
        {"empty", "--older-than", "3x"},
        {"empty", "--all"},
    };
    for (const auto& arguments : cases) {
        const auto parsed = parseCommandLine(arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << testing::PrintToString(arguments);
        const std::string& message = std::get<UsageError>(parsed).message;
        EXPECT_FALSE(message.empty());
        // One line, so that a script or a terminal gets the complaint as a single message.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// A mistyped command is answered with the one most likely meant.
TEST(CommandLine, SuggestsTheNearestCommand)
{
    const auto message = [](const std::string& command) {
        return std::get<UsageError>(parseCommandLine({command})).message;
    };
    // Spelling alone does not explain each pair: "remove" is four edits from rm but three from
    // restore, and rm is still the answer. The others are shortened forms or have letters dropped
    // or swapped.
    for (const auto& [typed, meant] : std::vector<std::pair<std::string, std::string>> {{"ls", "list"},
                                                                                        {"lst", "list"},
                                                                                        {"lsit", "list"},
                                                                                        {"emtpy", "empty"},
                                                                                        {"stauts", "status"},
                                                                                        {"remove", "rm"},
                                                                                        {"restor", "restore"}}) {
        EXPECT_EQ(message(typed), "unknown command " + typed + "; did you mean " + meant + "? (see brellow --help)")
            << typed;
    }
    // With no command close enough, the message leaves the suggestion out instead of offering a
    // poor guess.
    EXPECT_EQ(message("frobnicate"), "unknown command frobnicate (see brellow --help)");
}

TEST(CommandLine, EveryCommandHasItsOwnHelp)
{
    for (const auto command : {Command::Status, Command::Compact, Command::Cancel, Command::Quit, Command::List,
                               Command::Extract, Command::Remove, Command::Empty}) {
        EXPECT_TRUE(helpText(command).starts_with("Usage: brellow ")) << helpText(command);
        // Passing no command gives the general help, so equality here would mean that a command
        // fell back to it.
        EXPECT_NE(helpText(command), helpText(std::nullopt));
    }
}

// The tests change a real folder between two calls of update() and check how the difference is
// explained. put() writes a file, take() removes one, and at() gives the full path as the changes
// report it.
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
    put("d.zip"); // a user's own archive named like d's would be
    TrashWatch watch({mFolder.str()});
    // Eight files exist, but four count as items waiting to be packed: a, b, c and d. The three
    // archives and the hidden file do not.
    EXPECT_EQ(watch.itemCount(), 4u);
    // The constructor has already taken the first look, so the files present at the start are not
    // told as changes.
    EXPECT_TRUE(watch.update().empty());

    // A new archive with the item's name and the item's disappearance, both between two looks, add
    // up to one change, not two.
    put("a.zip");
    take("a");
    auto changes = watch.update();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, TrashChange::Kind::Packed);
    EXPECT_EQ(changes[0].path, at("a"));
    EXPECT_EQ(changes[0].archive, at("a.zip"));

    // d.zip was there before: d's archive is the numbered one.
    put("d 1.zip");
    // Three removals with three different meanings: d has a new archive, old.zip was itself an
    // archive from the start, and b has nothing to show for it. The expected order is not the
    // order of removal.
    take("d");
    take("old.zip");
    take("b"); // gone without an archive
    changes = watch.update();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, TrashChange::Kind::Expired);
    EXPECT_EQ(changes[0].path, at("old.zip"));
    EXPECT_EQ(changes[1].kind, TrashChange::Kind::Packed);
    EXPECT_EQ(changes[1].archive, at("d 1.zip"));
    EXPECT_EQ(changes[2].kind, TrashChange::Kind::Gone);
    EXPECT_EQ(changes[2].path, at("b"));

    // An archive counts for one item only, and each change is told once.
    take("a.zip");
    EXPECT_TRUE(watch.update().empty());
}

// Items packed since the last look are told in the order their archives were
// finished, whatever the folder's listing order.
TEST_F(TrashWatchTest, PackedItemsAreToldInTheOrderTheirArchivesWereFinished)
{
    // The items are created in alphabetical order and finished in another, so a result sorted by
    // name would be noticed.
    const std::vector<std::string> items {"p", "q", "r", "s"};
    for (const auto& name : items)
        put(name);
    TrashWatch watch({mFolder.str()});
    // Finished s, q, p, r: one second apart.
    const std::pair<const char*, int> finished[] = {{"s", 1}, {"q", 2}, {"p", 3}, {"r", 4}};
    for (const auto& [name, second] : finished) {
        put(std::string(name) + ".zip");
        take(name);
        // The times are set by hand, since files written this quickly could share a timestamp.
        // utimensat takes the access time first and the modification time second; both get the
        // same value.
        const timespec when {1'700'000'000 + second, 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, at(std::string(name) + ".zip").c_str(), times, 0), 0);
    }
    std::vector<std::string> told;
    for (const auto& change : watch.update())
        told.push_back(change.name);
    EXPECT_EQ(told, (std::vector<std::string> {"s", "q", "p", "r"}));
}

TEST_F(TrashWatchTest, ANameThatOnlyBeginsLikeTheItemIsNotItsArchive)
{
    put("report");
    TrashWatch watch({mFolder.str()});
    // Neither name fits the pattern of the item's name, optionally a blank and a number, then the
    // suffix: the first goes on with "-2024", the second has a letter after its number. Both are
    // new when report vanishes, so a plain prefix match would wrongly call it packed.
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
        // Both Trash folders get their files and info folders here, so the tests can write into
        // them directly.
        for (const auto& trash : {home(), volume()}) {
            fs::create_directories(trash / "files");
            fs::create_directories(trash / "info");
        }
    }
    fs::path home() const { return mRoot / "home/Trash"; }
    fs::path volume() const { return mRoot / "stick/.Trash-1000"; }

    TempDir mRoot;
};

// Every item listed once, in the order of the given folders' items.
std::string listed(const std::vector<std::string>& folders, const Settings& settings, const char* form,
                   bool archiveNames = false)
{
    // The table needs the widest name before its first row. The filter given to the listing sees
    // the items as they are gathered, so it measures them on the way and keeps each by returning
    // true. The table writer must therefore be made after the listing.
    std::size_t nameWidth = 0;
    const TrashListing listing(folders, [&](const brellow::TrashItem& item) {
        nameWidth = std::max(nameWidth, displayWidth(listedName(item, archiveNames)));
        return true;
    });
    std::ostringstream out;
    // A form other than "json" or "table" gives the tab-separated lines.
    const auto writer = std::string(form) == "json"    ? jsonWriter(out, settings)
                        : std::string(form) == "table" ? tableWriter(out, settings, archiveNames, nameWidth)
                                                       : lineWriter(out, settings, archiveNames);
    listing.forEach([&](const brellow::TrashItem& item) { writer->write(item); });
    // Needed even when nothing was written: with no folders the JSON form must still come out as
    // an empty array.
    writer->finish();
    return out.str();
}

TEST_F(ArchiveListingTest, ListsEveryItemPackedOrNotByDeletionDate)
{
    // 1000 bytes are shown as 1.0 kB, and the 4096 of the mark as 4.1 kB, so the units count in
    // thousands.
    writeFile(home() / "files/My Report.pdf.zip", std::string(1000, 'x'));
    writeFile(home() / "info/My Report.pdf.zip.trashinfo",
              "[Trash Info]\nPath=/home/me/My%20Report.pdf.zip\nDeletionDate=2026-12-01T10:00:00\n"
              "X-Brellow-OriginalSize=4096\n");
    // Has no info file, so its date and path are unknown and it sorts behind the dated items.
    writeFile(home() / "files/no info.7z", "1234567");
    // An unpacked folder counts what it holds; its size is its own alone.
    fs::create_directories(home() / "files/folder/inner");
    writeFile(home() / "files/folder/inner/a", "abc");
    writeFile(home() / "files/folder/b", "de");
    writeFile(home() / "info/folder.trashinfo",
              "[Trash Info]\nPath=/home/me/folder\nDeletionDate=2026-12-02T09:00:00\n");
    const std::string oddName = "caf\xe9\tnew.txt"; // Latin-1, with a tab
    writeFile(volume() / "files" / oddName, "z");
    // The Path is relative and escaped: %E9 and %09 stand for the Latin-1 byte and the tab, and
    // the result lies below the stick folder. Its date is the oldest, so this item must come first
    // although its Trash folder is given second.
    writeFile(volume() / "info" / (oddName + ".trashinfo"),
              "[Trash Info]\nPath=photos/caf%E9%09new.txt\nDeletionDate=2026-11-30T08:15:00\n");
    const std::vector<std::string> folders {(home() / "files").string(), (volume() / "files").string()};
    const std::string stick = (mRoot / "stick").string();

    // Oldest first, undated last; a packed item shows its item's name, path
    // and both sizes. Without an age, nothing expires.
    const Settings noExpiry;
    EXPECT_EQ(listed(folders, noExpiry, "lines"),
              "caf\\xe9\\tnew.txt\t1 byte\t2026-11-30T08:15:00\t" + stick +
                  "/photos/caf\\xe9\\tnew.txt\tnever\n"
                  "My Report.pdf\t1.0 kB of 4.1 kB\t2026-12-01T10:00:00\t/home/me/My Report.pdf\tnever\n"
                  "folder\t5 bytes\t2026-12-02T09:00:00\t/home/me/folder\tnever\n"
                  "no info.7z\t7 bytes\t-\t-\tnever\n");
    // With archive names asked for, the .zip stays on the name while the sizes remain the same.
    EXPECT_NE(listed(folders, noExpiry, "lines", true).find("\nMy Report.pdf.zip\t1.0 kB of 4.1 kB\t"),
              std::string::npos);

    const auto json = nlohmann::json::parse(listed(folders, noExpiry, "json"));
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(json[1]["name"], "My Report.pdf.zip");
    EXPECT_EQ(json[1]["itemName"], "My Report.pdf");
    // Three paths are told apart: where the file lies in the Trash, the Path from its info with
    // the suffix, and the item's own path without it.
    EXPECT_EQ(json[1]["path"], (home() / "files/My Report.pdf.zip").string());
    EXPECT_EQ(json[1]["size"], 1000);
    EXPECT_EQ(json[1]["originalSize"], 4096);
    EXPECT_EQ(json[1]["packed"], true);
    EXPECT_EQ(json[1]["deletionDate"], "2026-12-01T10:00:00");
    EXPECT_EQ(json[1]["originalPath"], "/home/me/My Report.pdf.zip");
    EXPECT_EQ(json[1]["itemPath"], "/home/me/My Report.pdf");
    EXPECT_EQ(json[2]["size"], 5);
    EXPECT_EQ(json[2]["packed"], false);
    EXPECT_TRUE(json[2]["originalSize"].is_null());
    EXPECT_EQ(json[2]["originalPath"], "/home/me/folder");
    // JSON carries the escaped text too, so the backslashes are part of the value; the raw byte
    // could not be stored in it.
    EXPECT_EQ(json[0]["itemPath"], stick + "/photos/caf\\xe9\\tnew.txt");
    // Missing values are null here, where the line form prints a dash.
    EXPECT_TRUE(json[3]["deletionDate"].is_null());
    EXPECT_TRUE(json[3]["originalPath"].is_null());
    EXPECT_TRUE(json[3]["itemPath"].is_null());
    EXPECT_TRUE(json[1]["expires"].is_null());
    EXPECT_EQ(nlohmann::json::parse(listed({}, noExpiry, "json")), nlohmann::json::array());

    // The table: a header, every row's columns starting where the header's
    // do, sizes to the right; no Expires column while nothing expires.
    const std::string table = listed(folders, noExpiry, "table");
    std::istringstream rows(table);
    std::vector<std::string> lines;
    for (std::string line; std::getline(rows, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u) << table;
    EXPECT_TRUE(lines[0].starts_with("Name ")) << lines[0];
    EXPECT_EQ(lines[0].find("Expires"), std::string::npos);
    const auto deletedAt = lines[0].find("Deleted");
    const auto locationAt = lines[0].find("Original Location");
    // The table shows the date with a blank where the other forms have a T. Finding it at the
    // header's position proves the alignment.
    EXPECT_EQ(lines[2].find("2026-12-01 10:00:00"), deletedAt) << table;
    EXPECT_EQ(lines[2].find("/home/me/My Report.pdf"), locationAt) << table;
    // The wide name of the first row takes as many columns as it shows.
    EXPECT_EQ(displayWidth(lines[1].substr(0, lines[1].find(stick))), locationAt) << table;
    // Sizes are right-aligned, so "7 bytes" must end where the header's "Size" ends, four
    // characters after its start.
    EXPECT_EQ(lines[4].find("7 bytes") + std::string("7 bytes").size(), lines[0].find("Size") + 4) << table;
}

TEST(DisplayWidth, CountsColumnsNotBytes)
{
    // Copied into a string at once, because a later setlocale call may overwrite the text the
    // pointer refers to.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(displayWidth("notes.txt"), 9u);
    EXPECT_EQ(displayWidth("Café"), 4u);
    // Two wide characters of two columns each plus the four of ".jpg" make 8, although the name
    // has ten bytes.
    EXPECT_EQ(displayWidth("写真.jpg"), 8u);
    EXPECT_EQ(displayWidth("e\xcc\x81"), 1u); // e and a combining acute accent
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_CTYPE, before.c_str());
}

// The last field is the moment the helper removes the item, by its own
// rule; a date past 2262 never expires.
TEST_F(ArchiveListingTest, ShowsWhenTheHelperRemovesEachItem)
{
    // Deletion dates are local times without a zone, so a fixed zone keeps the result the same on
    // any machine.
    const ScopedEnv zone("TZ", "Europe/Berlin");
    // One month after 31 January would be a day February does not have, so the item expires at the
    // start of 1 March. 30 November has its counterpart in December and keeps its time of day. The
    // remaining dates lie beyond what a signed 64-bit count of nanoseconds since 1970 can hold.
    const struct {
        const char* name;
        const char* deletionDate;
        const char* expires;
    } cases[] = {
        {"month end.zip", "2026-01-31T10:00:00", "2026-03-01T00:00:00"},
        {"plain.txt", "2026-11-30T08:15:00", "2026-12-30T08:15:00"},
        {"2263.zip", "2263-06-01T12:00:00", "never"},
        {"2300.zip", "2300-01-01T00:00:00", "never"},
        {"9999.zip", "9999-12-31T23:59:59", "never"},
    };
    for (const auto& c : cases) {
        writeFile(home() / "files" / c.name, "z");
        writeFile(home() / "info" / (std::string(c.name) + ".trashinfo"),
                  "[Trash Info]\nPath=/home/me/" + std::string(c.name) + "\nDeletionDate=" + c.deletionDate + "\n");
    }
    Settings oneMonth;
    // Turning deletion on is enough: the age stays at its default, which the first two rows show
    // to be one month.
    oneMonth.autoDelete = true;
    const std::vector<std::string> folders {(home() / "files").string()};
    const std::string text = listed(folders, oneMonth, "lines");
    const auto json = nlohmann::json::parse(listed(folders, oneMonth, "json"));
    for (const auto& c : cases) {
        // The pattern runs from the path to the line's end, so the date must be the last field of
        // this very item's row.
        EXPECT_NE(text.find(std::string("\t/home/me/") + c.name + "\t" + c.expires + "\n"), std::string::npos)
            << c.name << "\n"
            << text;
        for (const auto& entry : json) {
            // The list is ordered by date, so entries are found by name.
            if (entry["name"] == c.name) {
                EXPECT_EQ(entry["expires"],
                          std::string(c.expires) == "never" ? nlohmann::json(nullptr) : nlohmann::json(c.expires))
                    << c.name;
            }
        }
    }
    // The counterpart of the earlier test, where the column is absent because nothing expires.
    EXPECT_NE(listed(folders, oneMonth, "table").find("Expires"), std::string::npos);
}

TEST_F(ArchiveListingTest, FindsTheArchiveAUserNames)
{
    const std::string a = (home() / "files/a.zip").string();
    // Same file name in a second Trash folder, so the bare name cannot decide between the two.
    const std::string twin = (volume() / "files/a.zip").string();
    const std::string odd = (home() / "files/b\xff.7z").string();
    const std::vector<std::string> archives {a, twin, odd};

    // Turns the three possible answers into one string, so each expectation fits on a line. The
    // archives are not created on disk, so matching works on the list of paths alone.
    const auto resolved = [&](const std::string& given) -> std::string {
        const auto found = resolveArchive(given, archives);
        if (std::holds_alternative<NotFound>(found))
            return "not found";
        if (std::holds_alternative<Ambiguous>(found))
            return "ambiguous";
        return std::get<std::string>(found);
    };
    EXPECT_EQ(resolved(a), a);
    // The path is tidied before comparing, so "files/../files" still leads to the listed archive.
    EXPECT_EQ(resolved((home() / "files/../files/a.zip").string()), a);
    EXPECT_EQ(resolved("a.zip"), "ambiguous");
    EXPECT_EQ(resolved("b\xff.7z"), odd);
    EXPECT_EQ(resolved("b\\xff.7z"), odd); // as `brellow list` shows it
    EXPECT_EQ(resolved(displayText(odd)), odd);
    EXPECT_EQ(resolved("c.zip"), "not found");
    // A path given with a folder must match as a whole; falling back to its last part would pick
    // an archive the user did not name.
    EXPECT_EQ(resolved((mRoot / "elsewhere/a.zip").string()), "not found");
}

TEST(TrashItemName, IsTheItemsOwnNameForAPackedArchiveOnly)
{
    // path is the original Path from the info, absent when there is none, and marked tells whether
    // the archive carries the size mark.
    struct Case {
        std::string archive;
        std::optional<std::string> path;
        bool marked;
        std::string item;
    };
    for (const Case& named : std::vector<Case> {
             {"notes.txt.zip", "/home/me/notes.txt.zip", true, "notes.txt"},
             {"notes.txt 2.zip", "/home/me/notes.txt.zip", true, "notes.txt"}, // packed under a numbered name
             {"notes 2.txt.7z", "/home/me/notes 2.txt.7z", true, "notes 2.txt"},
             {"photos 12.zip", std::nullopt, true, "photos"}, // no Path: the number goes
             {"photos 12.zip", "/home/me/elsewhere", true, "photos"},
             {"mine.zip", "/home/me/mine.zip", false, "mine.zip"},       // a user's own zip
             {"report.pdf", "/home/me/report.pdf", false, "report.pdf"}, // not packed
         }) {
        // The Path settles whether a number belongs to the name: "notes 2.txt" keeps its 2, while
        // "notes.txt 2.zip" loses it because the Path ends in notes.txt.zip. A Path that does not
        // fit, such as "elsewhere", is treated like a missing one, and a trailing number is then
        // dropped. Without the mark the name stays whole, suffix included.
        EXPECT_EQ(brellow::trashItemName(named.archive, named.path, named.marked), named.item) << named.archive;
    }
}
