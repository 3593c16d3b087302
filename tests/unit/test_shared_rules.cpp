// The rules every program shares: the user's folders, the archive names
// beside an item, key files, UTF-8, srm's temporary names and the one limit
// of small files (through the helper's state files).

#include "AnythingAt.h"
#include "ArchiveName.h"
#include "KeyFile.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SecureRemovalName.h"
#include "SmallFile.h"
#include "RemovalJournal.h"
#include "StateFiles.h"
#include "UniqueFd.h"
#include "Utf8.h"
#include "Xdg.h"

#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace brellow;
using brellow::test::readFile;
using brellow::test::ScopedEnv;
using brellow::test::StderrCapture;
using brellow::test::TempDir;
using brellow::test::writeFile;

// --- paths ---

TEST(Paths, JoinedWithOneSlash)
{
    // The root folder and "/media/usb/" already end in a slash, so only the missing slash may be
    // added. An empty folder gives "/x", not the relative "x".
    const struct {
        const char *folder, *name, *joined;
    } cases[] = {
        {"/home/u/Trash/files", "a b", "/home/u/Trash/files/a b"}, {"/", "x", "/x"},      {"", "x", "/x"},
        {"/media/usb/", ".Trash-1000", "/media/usb/.Trash-1000"},  {"rel", "x", "rel/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

// A name counts as taken when a directory entry stands there, whether or not that entry leads
// anywhere.
TEST(Paths, AnythingAtSeesLinksNotWhatTheyNameAndNothingBelowAFile)
{
    TempDir dir;
    writeFile(dir.path() / "file", "x");
    // The target "nowhere" does not exist, so a check that followed the link would call the name
    // free, although creating a file there exclusively would still fail with EEXIST.
    ASSERT_EQ(::symlink("nowhere", (dir.path() / "dangling").c_str()), 0);
    EXPECT_TRUE(anythingAt(dir.str() + "/file"));
    EXPECT_TRUE(anythingAt(dir.str() + "/dangling"));
    EXPECT_FALSE(anythingAt(dir.str() + "/missing"));
    EXPECT_FALSE(anythingAt(dir.str() + "/file/below")); // ENOTDIR: nothing can be there
}

TEST(Paths, AnythingAtBehindAClosedFolderIsSomething)
{
    // Permission bits do not hold root back: the lookup below would succeed, and "closed/missing"
    // would be reported as plainly absent.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root looks into any folder";
    TempDir dir;
    ASSERT_EQ(::mkdir((dir.path() / "closed").c_str(), 0700), 0);
    writeFile(dir.path() / "closed/inside", "x");
    // The mode is dropped last, because without search permission this user could no longer create
    // "inside".
    ASSERT_EQ(::chmod((dir.path() / "closed").c_str(), 0), 0);
    // EACCES: whether anything is there is unknown, so the name is not free.
    EXPECT_TRUE(anythingAt(dir.str() + "/closed/inside"));
    // This one really is absent, but the caller cannot tell it from "inside", so both get the
    // cautious answer.
    EXPECT_TRUE(anythingAt(dir.str() + "/closed/missing"));
}

// --- the user's folders ---

TEST(XdgFolders, VariableThenHomeTable)
{
    // Both inputs are arguments of folderFrom, so the table runs without touching the environment;
    // a null variable means unset and an empty home means there is none.
    struct Case {
        const char* name;
        const char* variable;
        std::string home;
        std::string expected;
    };
    // An absolute variable wins, otherwise ".cache" goes below the home, and with neither the
    // answer is empty. Callers must take "" as "no such folder" and not append to it.
    const Case cases[] = {
        {"absolute variable", "/x/cache", "/home/me", "/x/cache"},
        {"absolute variable without a home", "/x/cache", "", "/x/cache"},
        {"unset", nullptr, "/home/me", "/home/me/.cache"},
        {"empty", "", "/home/me", "/home/me/.cache"},
        {"relative is ignored", "relative/cache", "/home/me", "/home/me/.cache"},
        {"home ending in a slash", nullptr, "/", "/.cache"},
        {"no home: nothing, never /.cache", nullptr, "", ""},
        {"relative without a home", "cache", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xdg::folderFrom(c.variable, c.home, ".cache"), c.expected) << c.name;
}

// The password database's home of this user, or "" when it has none.
std::string passwordHome()
{
    // getpwuid gives null when the user has no entry, and its result lies in storage that a later
    // call may overwrite; the return copies the path into a string. A home that is not absolute
    // counts as none.
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
}

TEST(XdgFolders, HomeFromTheEnvironmentElseThePasswordDatabase)
{
    // Each variable is in a different state: cache is unset and config relative, so both follow
    // the home, while data is absolute and stands by itself.
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    ScopedEnv data("XDG_DATA_HOME", "/absolute/data");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "relative/runtime");
    const std::string fallback = passwordHome();
    // Repeats the rule that no home means no folder, so the expectations also hold for a user
    // without an entry in the password database.
    const auto below = [&](const std::string& home, const char* folder) {
        return home.empty() ? std::string() : home + folder;
    };
    // Unset, empty and relative must all be passed over alike in favour of the password database.
    for (const std::optional<std::string>& home : {std::optional<std::string>(std::nullopt),
                                                   std::optional<std::string>(""), std::optional<std::string>("rel")}) {
        ScopedEnv unusable("HOME", home);
        EXPECT_EQ(xdg::home(), fallback) << home.value_or("(unset)");
        EXPECT_EQ(xdg::cacheHome(), below(fallback, "/.cache"));
        EXPECT_EQ(xdg::configHome(), below(fallback, "/.config"));
        // Gluing "/.cache" to an empty home would name a folder in the root of the file system.
        EXPECT_NE(xdg::cacheHome(), "/.cache");
    }
    // An absolute HOME is taken as it is, without asking whether the folder exists or matches the
    // password database.
    ScopedEnv set("HOME", "/home/someone");
    EXPECT_EQ(xdg::home(), "/home/someone");
    EXPECT_EQ(xdg::cacheHome(), "/home/someone/.cache");
    EXPECT_EQ(xdg::configHome(), "/home/someone/.config");
    EXPECT_EQ(xdg::stateHome(), "/home/someone/.local/state");
    EXPECT_EQ(xdg::dataHome(), "/absolute/data");
    // The runtime folder has no default below the home, so a relative value leaves nothing, where
    // the relative config value above still gave "/home/someone/.config".
    EXPECT_EQ(xdg::runtimeDir(), "");
}

// --- the archive names beside an item ---

TEST(ArchiveNames, BuiltTable)
{
    // Number 0 stands for the plain name; from 1 on, a space and the number go before the
    // archive's extension. The item's own extension stays, so "notes.txt" gives "notes.txt 1.zip".
    EXPECT_EQ(archiveNameFor("notes.txt", 0, "zip"), "notes.txt.zip");
    EXPECT_EQ(archiveNameFor("notes.txt", 1, "zip"), "notes.txt 1.zip");
    EXPECT_EQ(archiveNameFor("a b", 12, "7z"), "a b 12.7z");
}

TEST(ArchiveNames, RecognisedTable)
{
    // "a 1.zip" is listed twice on purpose: it is the numbered archive of "a" and the plain one of
    // "a 1". A match therefore says that the name fits the item, not that the archive was made
    // from it.
    const std::vector<std::pair<std::string, std::string>> theItems {
        {"a.zip", "a"},
        {"a 1.zip", "a"},
        {"a 1024.7z", "a"},
        {"a 1.zip", "a 1"},
        {"notes.txt.zip", "notes.txt"},
        {"notes.txt 3.zip", "notes.txt"},
    };
    for (const auto& [archive, item] : theItems)
        EXPECT_TRUE(isArchiveNameFor(archive, item)) << archive << " of " << item;
    // After the item's name comes either the dot or a space, digits and then the dot. So "a1.zip"
    // lacks the space, "a .zip" the number, and in "a 1x.zip" the digits do not reach the dot. An
    // empty extension or an empty item never matches.
    const std::vector<std::pair<std::string, std::string>> others {
        {"a.zip", "b"}, {"ab.zip", "a"}, {"a1.zip", "a"}, {"a .zip", "a"},    {"a x.zip", "a"}, {"a 1x.zip", "a"},
        {"a", "a"},     {"a.", "a"},     {".zip", ""},    {"a 1.zip", "a 2"}, {"b a.zip", "a"},
    };
    for (const auto& [archive, item] : others)
        EXPECT_FALSE(isArchiveNameFor(archive, item)) << archive << " of " << item;
    // Every name built is recognised as its item's.
    for (unsigned number : {0u, 1u, 9u, 10u, 1024u})
        EXPECT_TRUE(isArchiveNameFor(archiveNameFor("x 1", number, "7z"), "x 1")) << number;
}

// --- key files ---

std::vector<std::pair<std::string, std::string>> keysOf(std::string_view text, std::string_view group,
                                                        bool* seen = nullptr)
{
    // A vector and not a map, so that repeated keys and their order stay visible to the tests.
    std::vector<std::pair<std::string, std::string>> keys;
    // The callback gets views, which are copied into strings here. The result tells whether the
    // group's header was met, which an empty list of keys alone could not show.
    const bool found = keyfile::forEachKey(
        text, group, [&](std::string_view key, std::string_view value) { keys.emplace_back(key, value); });
    if (seen)
        *seen = found;
    return keys;
}

TEST(KeyFiles, OnlyTheNamedGroupInFileOrder)
{
    // "Outside" comes before any header, the wanted header has blanks and a carriage return around
    // it, and "[Trash Info Extra]" must end the group although it begins with the same words. The
    // last line has no newline.
    const std::string text = "# comment\n"
                             "Outside=1\n"
                             "[Other]\n"
                             "Path=other\n"
                             "  [Trash Info]  \r\n"
                             "Path = /a%20b \r\n"
                             "   # indented comment\n"
                             "\n"
                             "NoEquals\n"
                             "Path=second\n"
                             "Empty=\n"
                             "[Trash Info Extra]\n"
                             "Path=extra";
    bool seen = false;
    // Blanks around the key and the value are dropped, but "%20" stays encoded: decoding is left
    // to the caller. Both "Path" keys are reported, the line without "=" is skipped, and "Empty"
    // comes with an empty value.
    EXPECT_EQ(keysOf(text, "Trash Info", &seen), (std::vector<std::pair<std::string, std::string>> {
                                                     {"Path", "/a%20b"}, {"Path", "second"}, {"Empty", ""}}));
    EXPECT_TRUE(seen);
    // A header with no keys below it still counts as found.
    EXPECT_TRUE(keysOf("[Desktop Entry]\n", "Desktop Entry", &seen).empty());
    EXPECT_TRUE(seen);
    // "[Trash]" is no match for "Trash Info": the names have to be equal, and keys before the
    // first header belong to no group.
    EXPECT_TRUE(keysOf("Path=/x\n[Trash]\nPath=/y\n", "Trash Info", &seen).empty());
    EXPECT_FALSE(seen);
}

// --- UTF-8 ---

TEST(Utf8, ValidityTable)
{
    for (const char* valid :
         {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"})
        EXPECT_TRUE(isValidUtf8(valid)) << valid;
    // "\xC3" opens a two-byte sequence, so it is refused both alone and before "(". Other entries
    // have the right shape but are forbidden by the standard: overlong forms, surrogates and
    // values above U+10FFFF.
    for (const char* invalid : {"\x80", "\xC3", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF",
                                "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "ok\xC3(", "\xE2\x82"})
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
    // Index 1 is the first byte of a two-byte character, hence 2. Index 2 is in the middle of it,
    // where no sequence can start, and 0 says so.
    EXPECT_EQ(utf8SequenceLength("a\xC3\xA9", 1), 2u);
    EXPECT_EQ(utf8SequenceLength("a\xC3\xA9", 2), 0u);
}

// --- srm's temporary names ---

TEST(SecureRemovalNames, MadeAndRecognised)
{
    // A counter replaces the random source and yields 0, 7, 14 and so on, so the test gives the
    // same name on each run.
    unsigned long next = 0;
    const std::string made = secureRemovalName([&] { return next++ * 7; });
    EXPECT_TRUE(made.starts_with(".srm-")) << made;
    EXPECT_TRUE(isSecureRemovalName(made)) << made;
    EXPECT_TRUE(isSecureRemovalName(".srm-AbCdEfGhI9"));
    // The form is ".srm-" and exactly ten ASCII letters or digits. "AbCdEfGhI" has nine and
    // "AbCdEfGhIjk" eleven; the last entry has ten bytes, but two of them are not ASCII. Such
    // strictness keeps a user's ".srm-notmine" from being taken for a leftover.
    for (const char* other : {".srm-notmine", ".srm-AbCdEfGhI", ".srm-AbCdEfGhIjk", ".srm-AbCdEfGh-9",
                              "x.srm-AbCdEfGhIj", ".srm_AbCdEfGhIj", ".srm-AbCdEfGh\xC3\xA9"})
        EXPECT_FALSE(isSecureRemovalName(other)) << other;
}

// --- the one limit of small files ---

TEST(SmallFiles, StateFilesKeepToTheLimitTheyAreReadWith)
{
    TempDir state;
    // Points the state files at the temporary folder, so the user's own ones are not touched.
    ScopedEnv folder("XDG_STATE_HOME", state.str());
    // The limit itself is still allowed; only a longer text is refused.
    const std::string atLimit(kSmallFileLimit, 'x');
    ASSERT_TRUE(statefiles::write("limit-test", atLimit));
    EXPECT_EQ(statefiles::read("limit-test"), atLimit);
    // One byte more could not be read back: it is refused, and what was
    // there stays.
    EXPECT_FALSE(statefiles::write("limit-test", atLimit + "x"));
    EXPECT_EQ(statefiles::read("limit-test"), atLimit);
    statefiles::remove("limit-test");
    EXPECT_EQ(statefiles::read("limit-test"), std::nullopt);
}

// The state files live in the state folder, which cleaners leave alone. What
// an earlier version left in the cache folder is read from there once: it
// moves over, and a later write or removal leaves no copy there to come back.
TEST(SmallFiles, StateFilesLiveInTheStateFolderAndTakeOverTheCachesOnce)
{
    TempDir state, cache;
    ScopedEnv stateHome("XDG_STATE_HOME", state.str());
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.str());
    // The place in the cache folder where a copy from before the move would be.
    const auto earlier = [&](const std::string& name) { return cache / ("brellow/" + name); };
    std::filesystem::create_directories(cache / "brellow");
    // Each path ends in a NUL, the one byte no path can hold, so names with blanks or newlines
    // need no escaping. The NULs are added as characters because a literal converted to a string
    // would stop at the first one.
    const std::string journal = std::string("/t/files/a") + '\0' + "/t/files/a.zip" + '\0';
    writeFile(earlier("removal-in-progress"), journal);
    writeFile(earlier("remainders"), "old");

    // Capturing starts before the first read, since it is that read which moves the file and
    // reports it.
    StderrCapture log;
    // Two NUL-ended strings make one entry: the item first, then its archive.
    const auto pending = removaljournal::pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].entryPath, "/t/files/a");
    EXPECT_EQ(pending[0].archivePath, "/t/files/a.zip");
    EXPECT_FALSE(std::filesystem::exists(earlier("removal-in-progress")));
    EXPECT_EQ(readFile(state / "brellow/removal-in-progress"), journal);
    EXPECT_NE(log.text().find("Moved " + earlier("removal-in-progress").string()), std::string::npos) << log.text();
    // The cache folder emptied by a cleaner: the journal is still found.
    std::filesystem::remove_all(cache / "brellow");
    // This read can only be served from the state folder, which shows that the journal was moved
    // and not just read in the cache.
    EXPECT_EQ(removaljournal::pending().size(), 1u);
    removaljournal::end();
    EXPECT_TRUE(removaljournal::pending().empty());

    // A file of the state folder wins over an earlier copy, which goes with
    // the next write or removal.
    std::filesystem::create_directories(cache / "brellow");
    writeFile(earlier("remainders"), "old");
    // The write must also delete the cached "old"; otherwise it would come back as soon as the
    // newer file was removed.
    ASSERT_TRUE(statefiles::write("remainders", "new"));
    EXPECT_FALSE(std::filesystem::exists(earlier("remainders")));
    writeFile(earlier("remainders"), "old");
    EXPECT_EQ(statefiles::read("remainders"), "new");
    // Both copies have to go: with only the state folder's one removed, the next read would take
    // "old" over again.
    statefiles::remove("remainders");
    EXPECT_FALSE(std::filesystem::exists(earlier("remainders")));
    EXPECT_EQ(statefiles::read("remainders"), std::nullopt);

    // The same folder for both: nothing is taken for an earlier copy.
    ScopedEnv same("XDG_CACHE_HOME", state.str());
    // With both folders the same, the "earlier copy" is the file just written, and clearing it
    // away would lose the data.
    ASSERT_TRUE(statefiles::write("remainders", "kept"));
    EXPECT_EQ(statefiles::read("remainders"), "kept");
}

// A file written whole under a free name, or an Error that names the file
// in the way and carries its errno; no temporary file stays behind.
// A cut while a state file was replaced leaves its temporary file: cleared at
// the start of a pass unless a writer may still rename it.
TEST(SmallFiles, LeftoverTemporaryStateFilesAreClearedButNeverALiveWritersOne)
{
    TempDir state;
    ScopedEnv stateHome("XDG_STATE_HOME", state.str());
    // A child that ends at once supplies a process ID that was real but is no longer running.
    const pid_t ended = ::fork();
    // _exit leaves without running exit handlers or flushing buffers copied from the parent, so
    // the child does not disturb the test run.
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string live = std::to_string(::getpid());
    const std::string gone = std::to_string(ended);
    using std::chrono::hours;
    using std::chrono::minutes;
    // With its writer gone, a file goes after two minutes but not after five seconds. A running
    // process ID protects it at two hours, but no longer at 48. A name without a process ID, or
    // one that is no temporary name, stays whatever its age here.
    const struct {
        std::string name;
        std::chrono::seconds age;
        bool removed;
    } cases[] = {
        {".brellow-" + gone + "-1.tmp", minutes(2), true},
        {".brellow-" + gone + "-2.tmp", std::chrono::seconds(5), false}, // another namespace's writer may be at it
        {".brellow-" + live + "-3.tmp", hours(2), false},
        {".brellow-" + live + "-4.tmp", hours(48), true},
        {".brellow-x-5.tmp", hours(2), false},
        {"removal-in-progress", hours(48), false},
    };
    const std::filesystem::path folder = state / "brellow";
    std::filesystem::create_directories(folder);
    for (const auto& c : cases) {
        writeFile(folder / c.name, "half");
        // Set after the write, which would otherwise reset the time to now.
        const auto when = std::filesystem::file_time_type::clock::now() - c.age;
        std::filesystem::last_write_time(folder / c.name, when);
    }
    StderrCapture log;
    statefiles::clearLeftovers();
    for (const auto& c : cases) {
        // Removal and log line must agree: each file deleted is named in the log, and none that
        // was kept.
        EXPECT_EQ(!std::filesystem::exists(folder / c.name), c.removed) << c.name;
        EXPECT_EQ(log.text().find(c.name) != std::string::npos, c.removed) << log.text();
    }
}

TEST(SmallFiles, NoReplaceWritesNameWhatStoodInTheWay)
{
    TempDir dir;
    writeFile(dir / "taken", "theirs");
    // The calls below take this open descriptor and bare names, so both steps work in the same
    // folder even if its path were to change.
    const UniqueFd folder(::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    // The two steps of a careful write: the whole content goes into a temporary file first, and
    // only then does it get its name. A reader never meets a half-written file under the final
    // name.
    const auto place = [&](const std::string& name) {
        const auto temp = writeTempFile(folder.get(), "mine");
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(temp.has_value() && isTempName(*temp));
        return moveIntoPlaceWithoutReplacing(folder.get(), *temp, name);
    };
    EXPECT_TRUE(place("free").has_value());
    const auto refused = place("taken");
    ASSERT_FALSE(refused.has_value());
    // The errno is kept beside the text, so a caller can tell a taken name from other failures and
    // try the next one.
    EXPECT_EQ(refused.error().code(), EEXIST);
    EXPECT_EQ(refused.error().message(), "cannot create taken: File exists");
    EXPECT_EQ(readFile(dir / "free"), "mine");
    EXPECT_EQ(readFile(dir / "taken"), "theirs");

    // In contrast to the move above, replaceFile does overwrite what is there.
    ASSERT_TRUE(replaceFile(dir.str(), "taken", "new").has_value());
    EXPECT_EQ(readFile(dir / "taken"), "new");
    // A folder that cannot be made: the Error names the file in its way.
    const auto blocked = replaceFile((dir / "taken/sub").string(), "x", "new");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().message(), "cannot create " + (dir / "taken").string() + ": Not a directory");
    // Checked after successes, a refusal and a failure, so the refused move must have cleaned up
    // its temporary file as well.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(isTempName(entry.path().filename().string())) << entry.path();

    // problem() is empty after a successful read; its argument is just the name to show in the
    // message. A missing file gets wording of its own, and other failures carry the system's text.
    EXPECT_FALSE(readSmallFile((dir / "free").string()).problem("free").has_value());
    EXPECT_EQ(readSmallFile((dir / "gone").string()).problem("gone")->message(), "gone is missing");
    EXPECT_EQ(readSmallFile(dir.str()).problem("d")->message(), "cannot read d: Is a directory");
}

} // namespace
