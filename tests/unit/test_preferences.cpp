/*
 * These tests drive a settings store kept as one JSON file per application ID, mostly through a
 * fixture with its own temporary folder. A value set or removed is pending in its own store until
 * synchronize, which merges it into the file and refreshes the copy that reads answer from. Two
 * stores on one file therefore stand in for two programs, and the order of their flushes decides
 * what either one sees. Later tests plant unusable files, folders and locks, or run threads and
 * processes against the same file.
 */
#include "Preferences.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using brellow::Preferences;
using brellow::PrefValue;
using brellow::test::readFile;
using brellow::test::TempDir;
using brellow::test::writeFile;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppID = "com.ostrella.brellow";
constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kMin = -2147483647 - 1;

// Follows links, as stat does. The mask 07777 drops the file type and keeps the permission bits
// with set-user-ID, set-group-ID and sticky. If stat fails, the expectation is recorded and the
// zeroed info yields 0.
mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The value expected for a key that is present but holds null, an array or an object. It differs
// from the empty optional that a missing key gives.
PrefValue other()
{
    return PrefValue {};
}

class PreferencesTest : public ::testing::Test {
protected:
    // Creates the settings folder itself, so tests of folder creation have to use another path
    // below mRoot.
    void SetUp() override { fs::create_directory(mFolder); }

    fs::path file() const { return mFolder / (std::string(kAppID) + ".json"); }

    // The order of these three members matters: initializers run in declaration order, and mRoot
    // and mFolder are each built from the one before.
    TempDir mTemp;
    const fs::path mRoot = mTemp.path();
    const fs::path mFolder = mRoot / "brellow";
};

TEST_F(PreferencesTest, KindsOfStoredValues)
{
    // The raw string needs its own delimiter, because the text Hour(s) followed by a quote would
    // end a plain raw literal.
    writeFile(file(), R"json({
        "true": true, "false": false, "int": 42, "negative": -7,
        "fraction": 3.9, "negativeFraction": -2.5, "hugeDouble": 1e12, "hugeNegativeDouble": -1e12,
        "justAbove": 2147483648, "justBelow": -2147483649, "maxUnsigned": 18446744073709551615,
        "beyondUnsigned": 100000000000000000000000, "largestDouble": 1.7e308, "smallestDouble": -1.7e308,
        "string": "Hour(s)", "emptyString": "",
        "null": null, "array": [1, 2], "object": {"a": 1}
    })json");
    // Fractions are cut toward zero, so 3.9 reads as 3 and -2.5 as -2. Numbers outside 32 bits
    // stop at the nearer limit: 2147483648 gives kMax and -2147483649 gives kMin, whether JSON
    // holds them as integers or as doubles.
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"true", PrefValue::fromBool(true)},
        {"false", PrefValue::fromBool(false)},
        {"int", PrefValue::fromInt(42)},
        {"negative", PrefValue::fromInt(-7)},
        {"fraction", PrefValue::fromInt(3)},
        {"negativeFraction", PrefValue::fromInt(-2)},
        {"hugeDouble", PrefValue::fromInt(kMax)},
        {"hugeNegativeDouble", PrefValue::fromInt(kMin)},
        {"justAbove", PrefValue::fromInt(kMax)},
        {"justBelow", PrefValue::fromInt(kMin)},
        {"maxUnsigned", PrefValue::fromInt(kMax)},
        {"beyondUnsigned", PrefValue::fromInt(kMax)},
        {"largestDouble", PrefValue::fromInt(kMax)},
        {"smallestDouble", PrefValue::fromInt(kMin)},
        {"string", PrefValue::fromString("Hour(s)")},
        {"emptyString", PrefValue::fromString("")},
        {"null", other()},
        {"array", other()},
        {"object", other()},
    };
    Preferences store(mFolder, kAppID);
    for (const auto& [key, expected] : cases) {
        const auto value = store.copyAppValue(key);
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(value) << key;
        EXPECT_EQ(*value, expected) << key;
    }
    // An absent key gives no value at all, whereas the stored null above gives one.
    EXPECT_FALSE(store.copyAppValue("missing"));
}

TEST_F(PreferencesTest, WrittenValuesSurviveARestart)
{
    // The text holds quotes, which JSON must escape, and a two-byte UTF-8 character, so both have
    // to come back unchanged.
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"bool", PrefValue::fromBool(true)},
        {"max", PrefValue::fromInt(kMax)},
        {"min", PrefValue::fromInt(kMin)},
        {"zero", PrefValue::fromInt(0)},
        {"text", PrefValue::fromString("Month(s) \"quoted\" \xc3\xa9")},
    };
    {
        // The inner scope destroys the writer before the reader is built, so what the reader
        // returns can have come from the file alone.
        Preferences writer(mFolder, kAppID);
        for (const auto& [key, value] : cases)
            writer.setAppValue(key, value);
        EXPECT_EQ(writer.copyAppValue("max"), PrefValue::fromInt(kMax)) << "readable before the flush";
        ASSERT_TRUE(writer.synchronize());
    }
    Preferences reader(mFolder, kAppID);
    for (const auto& [key, value] : cases)
        EXPECT_EQ(reader.copyAppValue(key), value) << key;
    const json stored = json::parse(readFile(file()));
    // Checks the JSON kinds as well as the values: a bool written as the number 1 would read back
    // as an int.
    EXPECT_TRUE(stored.at("bool").is_boolean());
    EXPECT_TRUE(stored.at("max").is_number_integer());
}

TEST_F(PreferencesTest, MissingFileAndMissingFolderReadAsEmpty)
{
    // Neither the folder nor its parent exists. Reading and flushing must both cope with that, and
    // neither may create them.
    Preferences store(mRoot / "absent" / "brellow", kAppID);
    EXPECT_FALSE(store.copyAppValue("mAutoRunCheckbox"));
    EXPECT_TRUE(store.synchronize());
    EXPECT_FALSE(fs::exists(mRoot / "absent")) << "a flush with nothing to write creates nothing";
}

TEST_F(PreferencesTest, TwoStoresOnOneFileKeepBothKeys)
{
    Preferences first(mFolder, kAppID);
    Preferences second(mFolder, kAppID);
    // Each store sets a key the other knows nothing of. The second flush has to merge "b" into the
    // file that already holds "a" instead of writing its own view over it.
    first.setAppValue("a", PrefValue::fromInt(1));
    second.setAppValue("b", PrefValue::fromString("zip"));
    ASSERT_TRUE(first.synchronize());
    ASSERT_TRUE(second.synchronize());
    // Without this third flush the first store would still answer from a copy taken before "b" was
    // written.
    ASSERT_TRUE(first.synchronize());

    for (Preferences* store : {&first, &second}) {
        EXPECT_EQ(store->copyAppValue("a"), PrefValue::fromInt(1));
        EXPECT_EQ(store->copyAppValue("b"), PrefValue::fromString("zip"));
    }
    const json stored = json::parse(readFile(file()));
    EXPECT_EQ(stored, json({{"a", 1}, {"b", "zip"}}));
}

TEST_F(PreferencesTest, FlushedValueIsSeenOnlyAfterTheReadersOwnFlush)
{
    Preferences reader(mFolder, kAppID);
    Preferences writer(mFolder, kAppID);
    // Reads once while there is no file, so the reader already has an empty copy before the writer
    // changes anything.
    EXPECT_FALSE(reader.copyAppValue("k"));

    writer.setAppValue("k", PrefValue::fromBool(true));
    EXPECT_FALSE(reader.copyAppValue("k")) << "pending values are private to their store";
    ASSERT_TRUE(writer.synchronize());
    EXPECT_FALSE(reader.copyAppValue("k")) << "reads come from the copy of the last flush";
    ASSERT_TRUE(reader.synchronize());
    EXPECT_EQ(reader.copyAppValue("k"), PrefValue::fromBool(true));

    // The same steps with a key the reader already knows: it must keep returning the old true, not
    // lose the key, until it flushes itself.
    writer.setAppValue("k", PrefValue::fromBool(false));
    ASSERT_TRUE(writer.synchronize());
    EXPECT_EQ(reader.copyAppValue("k"), PrefValue::fromBool(true));
    ASSERT_TRUE(reader.synchronize());
    EXPECT_EQ(reader.copyAppValue("k"), PrefValue::fromBool(false));
}

TEST_F(PreferencesTest, RemovalIsPendingUntilFlushedAndLeavesOtherKeys)
{
    // The key "gone" holds an array, so removal is tested on a kind the store cannot return as a
    // value.
    writeFile(file(), R"({"gone": [1], "kept": 1, "back": true})");
    Preferences store(mFolder, kAppID);
    Preferences reader(mFolder, kAppID);
    EXPECT_TRUE(reader.copyAppValue("gone"));

    store.removeAppValue("gone");
    // A set after a removal of the same key wins, so "back" ends as 3. Removing "never", which is
    // not stored, must do no harm.
    store.removeAppValue("back");
    store.setAppValue("back", PrefValue::fromInt(3));
    store.removeAppValue("never");
    EXPECT_FALSE(store.copyAppValue("gone"));
    // The reader flushes before the store does, which shows that the pending removal has not
    // reached the file.
    ASSERT_TRUE(reader.synchronize());
    EXPECT_TRUE(reader.copyAppValue("gone")) << "a removal is private until flushed";

    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(json::parse(readFile(file())), json({{"kept", 1}, {"back", 3}}));
    ASSERT_TRUE(reader.synchronize());
    EXPECT_FALSE(reader.copyAppValue("gone"));
    EXPECT_EQ(reader.copyAppValue("back"), PrefValue::fromInt(3));
}

TEST_F(PreferencesTest, FlushKeepsKeysItDidNotWriteVerbatim)
{
    // These are values the store's own type cannot hold exactly, such as 2.5, nested objects or a
    // number above the signed 64-bit range. Rewriting them from converted values would damage
    // them.
    const json original = {
        {"unknown", json::array({1, json::object({{"x", nullptr}})})},
        {"mRunEveryComboBox", 2.5},
        {"mAutoRunCheckbox", nullptr},
        {"mPeriodPopUpButton", json::object({{"a", 1}})},
        {"big", 18446744073709551615ULL},
    };
    writeFile(file(), original.dump());
    Preferences store(mFolder, kAppID);
    store.setAppValue("mine", PrefValue::fromBool(true));
    ASSERT_TRUE(store.synchronize());

    // The expected file is the original plus one key, compared as parsed JSON, so spacing and key
    // order do not count.
    json expected = original;
    expected["mine"] = true;
    EXPECT_EQ(json::parse(readFile(file())), expected);
    EXPECT_EQ(store.copyAppValue("mAutoRunCheckbox"), other());
    EXPECT_EQ(store.copyAppValue("mPeriodPopUpButton"), other());
    // Reading gives the converted 2 although the file still holds 2.5: conversion happens on the
    // way out and never reaches the file.
    EXPECT_EQ(store.copyAppValue("mRunEveryComboBox"), PrefValue::fromInt(2));
}

TEST_F(PreferencesTest, DamagedFileReadsEmptyAndIsSetAsideByTheNextWrite)
{
    // The second round finds the first copy in place and must not replace it.
    const std::vector<std::pair<std::string, std::string>> rounds = {
        {"{\"mAutoRunCheckbox\": tru", ".bad"},
        {"[1, 2, 3]", ".bad.1"},
    };
    // The first text is cut off and does not parse; the second is valid JSON but not an object.
    // Both count as damaged. Each round overwrites the good file that the round before left
    // behind.
    for (const auto& [damaged, suffix] : rounds) {
        SCOPED_TRACE(damaged);
        writeFile(file(), damaged);
        Preferences store(mFolder, kAppID);
        EXPECT_FALSE(store.copyAppValue("mAutoRunCheckbox"));

        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(readFile(file()), damaged) << "a flush with nothing pending sets nothing aside";
        EXPECT_FALSE(fs::exists(file().string() + suffix));

        // A pending value is what triggers the move: the damaged text goes to the suffixed name
        // and a new file holds just this key.
        store.setAppValue("k", PrefValue::fromInt(5));
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(readFile(file().string() + suffix), damaged);
        EXPECT_EQ(json::parse(readFile(file())), json({{"k", 5}}));
        EXPECT_EQ(modeOf(file()), 0600u);
    }
    // Checked after both rounds, so it fails if the second damaged file replaced the first copy.
    EXPECT_EQ(readFile(file().string() + ".bad"), rounds[0].first);
}

// Each case plants something under the file's name that must not be read as settings. The store
// has to read as empty, move it to the .bad name at the next change, and log the reason once.
TEST_F(PreferencesTest, HostileSettingsFileReadsAsEmptyAndIsSetAsideAtTheNextChange)
{
    const std::string stored = R"({"mAutoRunCheckbox": true})";
    TempDir elsewhere;
    const fs::path target = elsewhere / "settings.json";
    const struct {
        const char* name;
        // A failed ASSERT in one of these lambdas leaves the lambda and not the test, so the round
        // continues with the failure recorded.
        std::function<void()> plant;
        const char* problem;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, "is not a plain file"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file()); }, "is not a plain file"},
        {"link elsewhere",
         [&] {
             writeFile(target, stored);
             fs::create_symlink(target, file());
         },
         "is not a plain file"},
        {"2 MB",
         [&] { writeFile(file(), R"({"mAutoRunCheckbox": true, "x": ")" + std::string(2 << 20, 'x') + R"("})"); },
         "is too large"},
        {"another user's",
         [&] {
             writeFile(file(), stored);
             // Giving a file to another user needs the privilege root has; without it this case
             // fails at the ASSERT.
             ASSERT_EQ(::chown(file().c_str(), ::getuid() + 4242, ::getgid() + 4242), 0);
         },
         "is not the user's"},
        {"writable by others",
         [&] {
             writeFile(file(), stored);
             ASSERT_EQ(::chmod(file().c_str(), 0666), 0);
         },
         "is writable by others"},
    };
    for (const auto& c : cases) {
        // Starts from an empty folder, so the plain .bad name is free in each round.
        fs::remove_all(mFolder);
        fs::create_directory(mFolder);
        c.plant();
        // The capture must start before the store is built, so that a message logged while loading
        // is caught too.
        brellow::test::StderrCapture log;
        Preferences store(mFolder, kAppID);
        EXPECT_FALSE(store.copyAppValue("mAutoRunCheckbox")) << c.name;
        ASSERT_TRUE(store.synchronize()) << c.name;
        EXPECT_FALSE(store.copyAppValue("mAutoRunCheckbox")) << c.name;
        store.setAppValue("k", PrefValue::fromInt(5));
        ASSERT_TRUE(store.synchronize()) << c.name;
        const std::string logged = log.text();
        EXPECT_EQ(json::parse(readFile(file())), json({{"k", 5}})) << c.name;
        // symlink_status looks at the moved entry itself, so a link counts as present whatever it
        // points to.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file().string() + ".bad"))) << c.name;
        const std::string line = "The settings file " + file().string() + " " + c.problem +
                                 "; it reads as empty and is set aside at the next change\n";
        EXPECT_NE(logged.find(line), std::string::npos) << c.name << ": " << logged;
        // The first and last match being the same position proves a single line, although the
        // store was flushed twice.
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << c.name << ": one line";
    }
    EXPECT_EQ(readFile(target), stored) << "nothing is written through a link";
}

// Unlike a bad file, a bad folder is not repaired: the flush fails, the file in it stays as it
// was, and its values are not used.
TEST_F(PreferencesTest, FolderOfAnotherUserOrWritableByOthersIsNotUsed)
{
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* problem;
    } cases[] = {
        {"another user's", [&] { ASSERT_EQ(::chown(mFolder.c_str(), ::getuid() + 4242, ::getgid()), 0); },
         "is not the user's"},
        {"writable by others", [&] { ASSERT_EQ(::chmod(mFolder.c_str(), 0777), 0); }, "is writable by others"},
    };
    // The mode is set to 0700 before planting, so the umask cannot make the folder writable by
    // others and each case has one fault alone.
    for (const auto& c : cases) {
        fs::remove_all(mFolder);
        fs::create_directory(mFolder);
        ::chmod(mFolder.c_str(), 0700);
        writeFile(file(), R"({"mAutoRunCheckbox": true})");
        c.plant();
        brellow::test::StderrCapture log;
        Preferences store(mFolder, kAppID);
        EXPECT_FALSE(store.copyAppValue("mAutoRunCheckbox")) << c.name;
        store.setAppValue("k", PrefValue::fromInt(5));
        EXPECT_FALSE(store.synchronize()) << c.name;
        EXPECT_FALSE(store.copyAppValue("mAutoRunCheckbox")) << c.name;
        EXPECT_EQ(readFile(file()), R"({"mAutoRunCheckbox": true})") << c.name;
        const std::string logged = log.text();
        const std::string line =
            "The settings folder " + mFolder.string() + " " + c.problem + "; the defaults are used\n";
        EXPECT_NE(logged.find(line), std::string::npos) << c.name << ": " << logged;
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << c.name << ": one line";
    }
}

// The lock file sits beside the settings file. Opening it must not wait on a FIFO or follow a
// link, and a failed lock must stop the write without losing the value.
TEST_F(PreferencesTest, HostileLockFileNeitherBlocksNorCreatesAFileElsewhere)
{
    const fs::path lock = mFolder / (std::string(kAppID) + ".json.lock");
    TempDir elsewhere;
    const fs::path target = elsewhere / "created-by-the-lock";
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", lock); }},
        {"link elsewhere", [&] { fs::create_symlink(target, lock); }},
    };
    for (const auto& c : cases) {
        // Removes the link itself and not what it points to.
        fs::remove(lock);
        c.plant();
        writeFile(file(), R"({"mAutoRunCheckbox": true})");
        brellow::test::StderrCapture log;
        Preferences store(mFolder, kAppID);
        // Reading needs no lock; writing is refused without one, and stays pending.
        EXPECT_TRUE(store.synchronize()) << c.name;
        EXPECT_EQ(store.copyAppValue("mAutoRunCheckbox"), PrefValue::fromBool(true)) << c.name;
        store.setAppValue("k", PrefValue::fromInt(5));
        EXPECT_FALSE(store.synchronize()) << c.name;
        EXPECT_EQ(store.copyAppValue("k"), PrefValue::fromInt(5)) << c.name;
        // Matches up to the colon, because the system's reason after it differs between the cases.
        EXPECT_NE(log.text().find("Cannot lock the settings file " + lock.string() + ": "), std::string::npos)
            << c.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << c.name;
    }
}

TEST_F(PreferencesTest, EmptyFileIsNotCountedAsDamaged)
{
    writeFile(file(), "");
    Preferences store(mFolder, kAppID);
    store.setAppValue("k", PrefValue::fromInt(1));
    ASSERT_TRUE(store.synchronize());
    EXPECT_FALSE(fs::exists(file().string() + ".bad"));
    EXPECT_EQ(json::parse(readFile(file())), json({{"k", 1}}));
}

TEST_F(PreferencesTest, CreatedFolderIs0700AndFileIs0600UnderAnyUmask)
{
    // Mask 0 takes no bits away, and 0277 takes the owner's write bit too: 0700 would become 0500
    // and 0600 would become 0400. The modes must therefore not depend on the umask.
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        // The mask is printed in decimal, so 0277 gives config-191. Separate parents let each
        // round create both folders anew.
        const fs::path parent = mRoot / ("config-" + std::to_string(mask));
        const fs::path folder = parent / "brellow";
        // The umask belongs to the whole process. Results are kept in variables and asserted after
        // it is restored, since a failing ASSERT would return with the mask still changed.
        const mode_t saved = ::umask(mask);
        Preferences store(folder, kAppID);
        store.setAppValue("k", PrefValue::fromBool(true));
        const bool flushed = store.synchronize();
        // A second write replaces the file: the new one must keep the mode.
        store.setAppValue("k", PrefValue::fromBool(false));
        const bool flushedAgain = store.synchronize();
        ::umask(saved);

        ASSERT_TRUE(flushed);
        ASSERT_TRUE(flushedAgain);
        EXPECT_EQ(modeOf(parent), 0700u);
        EXPECT_EQ(modeOf(folder), 0700u);
        EXPECT_EQ(modeOf(store.filePath()), 0600u);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // The lock file stays after the flush; it is expected here and is not a leftover.
        EXPECT_EQ(names, (std::vector<std::string> {std::string(kAppID) + ".json", std::string(kAppID) + ".json.lock"}))
            << "no temporary file is left behind";
    }
}

TEST_F(PreferencesTest, FailedWriteKeepsValuesPending)
{
    Preferences store(mFolder, kAppID);
    store.setAppValue("k", PrefValue::fromInt(7));
    // A folder where the file should be makes the flush fail, even as root.
    fs::create_directory(file());
    EXPECT_FALSE(store.synchronize());
    EXPECT_EQ(store.copyAppValue("k"), PrefValue::fromInt(7));

    // The value is not set again: the second flush must write it from what the failed one left
    // pending.
    fs::remove(file());
    ASSERT_TRUE(store.synchronize());
    Preferences other(mFolder, kAppID);
    EXPECT_EQ(other.copyAppValue("k"), PrefValue::fromInt(7));
}

// Threads 0 and 2 share one store while 1 and 3 share another on the same file, so this covers
// locking inside a store as well as merging between stores.
TEST_F(PreferencesTest, ConcurrentUseLeavesAConsistentFile)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 60;
    const std::string longA(4096, 'a');
    const std::string longB(4096, 'b');
    Preferences shared(mFolder, kAppID);
    Preferences neighbour(mFolder, kAppID);
    std::atomic<int> torn = 0;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value, because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            Preferences& store = t % 2 == 0 ? shared : neighbour;
            const std::string own = "thread" + std::to_string(t);
            for (int round = 1; round <= kRounds; ++round) {
                store.setAppValue(own, PrefValue::fromInt(round));
                store.setAppValue("text", PrefValue::fromString(round % 2 ? longA : longB));
                const auto text = store.copyAppValue("text");
                // Another thread may have replaced the text in between, so either string is fine,
                // but a mixture or a missing value counts as torn.
                if (!text || (text->string != longA && text->string != longB))
                    ++torn;
                if (round % 5 == 0)
                    store.synchronize();
            }
            store.synchronize();
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(torn, 0);

    // Brings in what the neighbour flushed last; without it the shared store could lack the final
    // values of threads 1 and 3.
    ASSERT_TRUE(shared.synchronize());
    const json stored = json::parse(readFile(file()));
    ASSERT_TRUE(stored.is_object());
    for (int t = 0; t < kThreads; ++t) {
        const std::string own = "thread" + std::to_string(t);
        // The default 0 turns a lost key into a failed comparison instead of an exception.
        EXPECT_EQ(stored.value(own, 0), kRounds) << own;
        EXPECT_EQ(shared.copyAppValue(own), PrefValue::fromInt(kRounds)) << own;
    }
    // Round 60 is even, so the last text each thread sets is longB, whichever of them finishes
    // last.
    EXPECT_EQ(stored.at("text"), longB);
}

TEST_F(PreferencesTest, TwoProcessesFlushingTogetherLoseNoKey)
{
    constexpr int kRounds = 40;
    // Each process builds its store after the fork, so the two have nothing in common but the
    // files.
    const auto work = [&](const std::string& key) {
        Preferences store(mFolder, kAppID);
        bool ok = true;
        for (int round = 1; round <= kRounds; ++round) {
            store.setAppValue(key, PrefValue::fromInt(round));
            // The flush stands on the left so that it still runs after an earlier failure; the
            // other way round, && would skip it.
            ok = store.synchronize() && ok;
        }
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors and exit handlers, so the child does not run the fixture's clean-up
    // while the parent still uses the folder.
    if (child == 0)
        ::_exit(work("child") ? 0 : 1);
    const bool parentOk = work("parent");
    int status = 0;
    // The child must have ended before the file is compared, or its last rounds could be missing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(parentOk);
    EXPECT_EQ(json::parse(readFile(file())), json({{"child", kRounds}, {"parent", kRounds}}));
}

TEST_F(PreferencesTest, DefaultFolderAndOneStorePerDomain)
{
    const std::string config = (mRoot / "xdg").string();
    const std::string home = (mRoot / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME is ignored as if unset, so the folder falls back to .config below
    // HOME.
    EXPECT_EQ(Preferences::defaultFolder(), fs::path(home) / ".config" / "brellow");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Preferences::defaultFolder(), fs::path(home) / ".config" / "brellow");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(Preferences::defaultFolder(), fs::path(config) / "brellow");

    // The environment has to be set before this call, because the store is kept and handed out
    // again for the same ID.
    Preferences& store = Preferences::forAppID("com.ostrella.kestavotindle");
    EXPECT_EQ(&store, &Preferences::forAppID("com.ostrella.kestavotindle"));
    EXPECT_NE(&store, &Preferences::forAppID(kAppID));
    EXPECT_EQ(store.filePath(), fs::path(config) / "brellow" / "com.ostrella.kestavotindle.json");
}

} // namespace
