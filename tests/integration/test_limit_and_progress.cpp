// The real brellowd: its progress broadcasts during a pass, and the size
// limit of the Trash on a small volume of its own.

#include "HelperFixture.h"
#include "MyExtensions.h"
#include "ProgressReport.h"

#include <QCoreApplication>

#include <map>
#include <set>
#include <sys/stat.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

// Ceiling for a whole pass, and for the helper's exit after it is told to quit; a wait ends as
// soon as its condition holds.
constexpr auto kLongWait = std::chrono::milliseconds(120000);

// A moment in the local time of trash info.
std::string deletionDate(std::chrono::seconds ago)
{
    const std::time_t when = std::time(nullptr) - ago.count();
    std::tm parts {};
    ::localtime_r(&when, &parts);
    // The text has 19 characters, as in 2024-05-01T12:00:00, so 32 leaves room for the terminating
    // null.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

constexpr std::chrono::seconds kDay {24 * 3600};

class LimitAndProgress : public Helper {
protected:
    // Base classes are built first, so mBus exists by now, and the recorder listens before a test
    // body starts the helper.
    SignalRecorder mProgress {mBus.connection(), {notify::kDProgress}};
};

} // namespace

// Each report names an item of its phase, with that phase's total and with
// counts that only grow; the rate limit may leave some out.
TEST_F(LimitAndProgress, ProgressOfAPassOfFiveItemsAndAnExpiryOfTwentyArchives)
{
    REQUIRE_PRIVATE_TRASH();
    storeSettings(R"j({"mAutoDeleteCheckbox": true, "mNumberOfComboBox": 30, "mPeriodPopUpButton": "Minute(s)"})j");
    std::map<std::string, std::set<std::string>> expected;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "item & " + std::to_string(i);
        writeFile(mHome.trashFiles() / name, std::string(50000, static_cast<char>('a' + i)));
        // Reports are expected to carry the escaped name. The ampersand makes the two forms
        // differ; the archive names below have none and go in as they are.
        expected[progress::kPack].insert(escapedString(name));
    }
    for (int i = 0; i < 20; ++i) {
        const std::string name = "old " + std::to_string(i) + ".zip";
        writeFile(mHome.trashFiles() / name, "old");
        expected[progress::kExpire].insert(name);
    }
    startHelper();

    send(notify::kCompactNow);
    ASSERT_TRUE(waitForReport(kReady, 1, kLongWait)) << mHelper->standardError();
    const auto objects = mProgress.objectsOf(notify::kDProgress);
    ASSERT_FALSE(objects.empty());
    // The lowest count the next report of a phase may carry, 0 for a phase not seen yet. After a
    // report with 0 it is 1: a 3 may follow, since reports can be left out, but then a 2 or a
    // second 3 fails.
    std::map<std::string, std::uint64_t> nextDone;
    for (const std::string& object : objects) {
        const auto report = parseProgress(object);
        ASSERT_TRUE(report) << object;
        // Must come before the lookups below: operator[] would add an empty set for an unknown
        // phase.
        ASSERT_TRUE(expected.contains(report->phase)) << object;
        EXPECT_EQ(report->total, expected[report->phase].size()) << object;
        EXPECT_TRUE(expected[report->phase].contains(report->name)) << object;
        EXPECT_GE(report->done, nextDone[report->phase]) << object;
        // The count excludes the item being named, so the last of five reports 4.
        EXPECT_LT(report->done, report->total) << object;
        nextDone[report->phase] = report->done + 1;
    }
    // The pass's first report is never held back.
    EXPECT_TRUE(objects.front().ends_with(" 0 5 " + parseProgress(objects.front())->name) ||
                objects.front().ends_with(" 0 20 " + parseProgress(objects.front())->name))
        << objects.front();
    // At most one report an item: 5 to pack and 20 to expire.
    EXPECT_LE(objects.size(), 25u);
}

// The Trash lies on a 4 MiB tmpfs in the helper's own mount namespace. Four
// archives of 200 kB whose deletion dates run the other way from their
// modification times, and an item that is never packed (it holds a pipe).
TEST_F(LimitAndProgress, LimitRemovesTheOldestArchivesUntilTheTrashFits)
{
    REQUIRE_PRIVATE_TRASH();
    // Tried up front, so that a system without the right to make namespaces skips the test rather
    // than failing in every case.
    if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0)
        GTEST_SKIP() << "no private mount namespace can be made here (unshare needs root or user namespaces)";
    // Built once and copied into each case's fresh tmpfs, so removals in one case don't affect the
    // next.
    const fs::path stage = mHome.home() / "stage";
    fs::create_directories(stage / "files/pipes");
    fs::create_directories(stage / "info");
    struct Archive {
        const char* name;
        // Both are ages counted back from now: the first goes into the trash info, the second onto
        // the file itself.
        std::chrono::seconds trashed, modified;
    };
    // Ordered by deletion date, oldest first; the log check below walks the array in this order.
    // Going by modification time would remove recent.zip first.
    const Archive archives[] = {
        {"old.zip", 3 * kDay, std::chrono::hours(1)},
        {"mid.7z", 2 * kDay, 10 * kDay},
        {"new.zip", 1 * kDay, 20 * kDay},
        {"recent.zip", std::chrono::minutes(10), 30 * kDay}, // trashed in the last hour: kept
    };
    for (const Archive& archive : archives) {
        const fs::path path = stage / "files" / archive.name;
        writeFile(path, std::string(200000, 'z'));
        setAge(path, archive.modified);
        writeFile(stage / "info" / (std::string(archive.name) + ".trashinfo"),
                  "[Trash Info]\nPath=/home/u/" + std::string(archive.name) +
                      "\nDeletionDate=" + deletionDate(archive.trashed) + "\n");
    }
    writeFile(stage / "files/pipes/data", std::string(300000, 'p'));
    ASSERT_EQ(::mkfifo((stage / "files/pipes/fifo").c_str(), 0600), 0);
    // Set last, because creating entries in the directory renews its modification time.
    setAge(stage / "files/pipes", std::chrono::hours(1));

    struct Case {
        const char* name;
        std::string settings;
        // In alphabetical order, since the whole list is compared, order included.
        std::vector<std::string> left;
        // Null where nothing is removed; the log check skips kept archives before it would use
        // this.
        const char* removal; // how each removal is logged
        bool staysAbove;
    };
    const std::string secure = R"("mSecureDeleteCheckbox": true, "m1RandomStored": true, )";
    // 20 % of 4 MiB is about 839 kB. The staged items take about 1100 kB; without old.zip 900 kB,
    // without mid.7z too 700 kB, which fits. 5 % is about 210 kB, less than the pipes item alone,
    // so that case stays above even with three archives gone.
    const Case cases[] = {
        {"20 %: the two oldest go",
         R"({"mLimitCheckbox": true, "mLimitPercent": 20})",
         {"new.zip", "pipes", "recent.zip"},
         "Delete old item named: ",
         false},
        {"5 %: all old enough go",
         R"({"mLimitCheckbox": true, "mLimitPercent": 5})",
         {"pipes", "recent.zip"},
         "Delete old item named: ",
         true},
        {"limit off",
         R"({"mLimitCheckbox": false, "mLimitPercent": 5})",
         {"mid.7z", "new.zip", "old.zip", "pipes", "recent.zip"},
         nullptr,
         false},
        {"share out of range",
         R"({"mLimitCheckbox": true, "mLimitPercent": 0})",
         {"mid.7z", "new.zip", "old.zip", "pipes", "recent.zip"},
         nullptr,
         false},
        {"secure removal",
         "{" + secure + R"("mLimitCheckbox": true, "mLimitPercent": 20})",
         {"new.zip", "pipes", "recent.zip"},
         "Secure delete old item named: ",
         false},
    };
    const std::string trashDir = mHome.trashDir().string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeSettings(c.settings);
        // Otherwise the ready report of the case before would satisfy the wait for this helper's
        // start.
        mRecorder.clear();
        // The word after the script becomes $0, so $1 is the Trash, $2 the stage and $3 the
        // helper. cp -a keeps the modification times and the pipe. unshare and the shell both
        // exec, so the child's pid ends up being the helper's own.
        mHelper = std::make_unique<ChildProgram>(
            "/usr/bin/unshare",
            std::vector<std::string> {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                      "mount -t tmpfs -o size=4m tmpfs \"$1\" && cp -a \"$2/.\" \"$1/\" && exec \"$3\"",
                                      "sh", trashDir, stage.string(), BRELLOW_RESOURCE_DIR "/brellowd"},
            mHome.environment(mBus.address()));
        ASSERT_TRUE(mHelper->start());
        ASSERT_TRUE(waitForReport(kReady)) << mHelper->standardError();
        mRecorder.clear();
        send(notify::kCompactNow);
        ASSERT_TRUE(waitForReport(kReady, 1, kLongWait)) << mHelper->standardError();

        // The tmpfs is visible only in the helper's mount namespace, reached through its /proc
        // root. It has to be read before the helper quits, as the mount goes with it.
        const fs::path view = "/proc/" + std::to_string(mHelper->pid()) + "/root" + trashDir;
        EXPECT_EQ(names(view / "files"), c.left);
        std::vector<std::string> infoLeft;
        for (const std::string& name : c.left) {
            // The pipes item was staged without trash info.
            if (name != "pipes")
                infoLeft.push_back(name + ".trashinfo");
        }
        EXPECT_EQ(names(view / "info"), infoLeft) << "trash info goes with its archive";

        const std::string log = mHelper->standardError();
        // Tells only the limits 20 and 5 apart, by searching the settings text; a case with
        // another limit needs a change here.
        const std::string percent = c.settings.find("20") != std::string::npos ? "20" : "5";
        std::size_t at = 0;
        for (const Archive& archive : archives) {
            const std::string path = trashDir + "/files/" + archive.name;
            const bool removed = std::find(c.left.begin(), c.left.end(), archive.name) == c.left.end();
            const std::string line =
                "Removed archive named: " + path + " to keep the Trash within " + percent + " % of its disk\n";
            if (!removed) {
                EXPECT_EQ(log.find(line), std::string::npos) << log;
                continue;
            }
            // Oldest first: each line after the one before.
            const std::size_t found = log.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << log;
            EXPECT_NE(log.find(c.removal + path + "\n"), std::string::npos) << log;
            // After a miss the position stays put, so the remaining archives are still checked.
            at = found == std::string::npos ? at : found;
        }
        EXPECT_EQ(log.find("stays above") != std::string::npos, c.staysAbove) << log;
        if (std::string(c.name) == "share out of range") {
            EXPECT_NE(log.find("The Trash size limit mLimitPercent is not a whole number from 1 to 90"),
                      std::string::npos)
                << log;
        }

        send(notify::kQuit);
        ASSERT_TRUE(mHelper->waitForExit(kLongWait)) << mHelper->standardError();
    }
}

int main(int argc, char** argv)
{
    isolateFromUserBus();
    ::testing::InitGoogleTest(&argc, argv);
    // The tests' bus connections and waits need the application object; it is made after
    // GoogleTest has taken its own flags out of argv.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
