// The progress broadcast of a pass, its byte totals, and storing what is
// compressed already.

#include "CompressedContent.h"
#include "CompressorFixture.h"
#include "ControlNotifications.h"
#include "PassProgress.h"
#include "ProgressReport.h"

#include <sys/stat.h>

#include <random>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using PassExtras = CompressorTest;

// Moves both the access and the modification time of an entry back by the given age, in whole
// seconds. The no-follow flag makes a link age itself and leaves its target alone.
void ageBy(const fs::path& path, std::chrono::seconds age)
{
    const timespec then {std::time(nullptr) - age.count(), 0};
    const timespec times[2] = {then, then};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A clock the test moves by hand.
struct ManualClock {
    PassProgress::Clock::time_point now {};
    // The returned function holds a pointer to this object, so it sees later changes of now. The
    // object must therefore stay in place for as long as the clock may be read.
    std::function<PassProgress::Clock::time_point()> function()
    {
        return [this] { return now; };
    }
};

} // namespace

TEST_F(PassExtras, ProgressIsSentAtMostTenTimesASecondAndNeverLagsBehind)
{
    PassProgress progress(mLoop, mPoster);
    ManualClock clock;
    progress.setClock(clock.function());
    progress.begin();
    progress.setTotal(progress::kPack, 4);

    progress.step(progress::kPack, "/t/files/a"); // the first goes at once
    clock.now += 30ms;
    progress.step(progress::kPack, "/t/files/b&c"); // too soon: waits ...
    clock.now += 30ms;
    progress.step(progress::kPack, "/t/files/d e"); // ... and is replaced by a later one
    EXPECT_EQ(mPoster.objects(notify::kDProgress), std::vector<std::string> {"PACK 0 4 a"});
    EXPECT_EQ(mLoop.armedTimers(), 1u);
    // Armed 30 ms after the last one sent, for a tenth of a second after it.
    EXPECT_NEAR(mLoop.nextDue(), 0.07, 1e-9);

    clock.now += 40ms;
    mLoop.advance(0.1);
    EXPECT_EQ(mPoster.objects(notify::kDProgress), (std::vector<std::string> {"PACK 0 4 a", "PACK 2 4 d e"}));

    // After a quiet tenth of a second the next one goes at once again.
    clock.now += 150ms;
    progress.setTotal(progress::kExpire, 1);
    progress.step(progress::kExpire, "/t/files/x@y.zip");
    EXPECT_EQ(mPoster.objects(notify::kDProgress).back(), "EXPIRE 0 1 x&at;y.zip");

    // What still waits when the pass ends is dropped; an item the count
    // missed raises the total rather than passing it.
    clock.now += 10ms;
    progress.step(progress::kExpire, "/t/files/late.zip");
    progress.end();
    mLoop.advance(1);
    EXPECT_EQ(mPoster.objects(notify::kDProgress).size(), 3u);
}

TEST_F(PassExtras, PassReportsEachItemAndArchiveAndCountsItsBytes)
{
    set(keys::kAutoDelete, PrefValue::fromBool(true));
    set(keys::kNumberOf, PrefValue::fromInt(30));
    set(keys::kPeriod, PrefValue::fromString("Minute(s)"));
    std::set<std::string> items;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "item " + std::to_string(i);
        const std::string content(1000 * (i + 1), static_cast<char>('a' + i));
        if (i == 4) {
            fs::create_directories(entry(name + "/sub"));
            writeFile(entry(name + "/sub/one"), content);
            writeFile(entry(name + "/two"), content);
        } else {
            writeFile(entry(name), content);
        }
        items.insert(name);
    }
    std::set<std::string> old;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "old " + std::to_string(i) + ".zip";
        writeFile(entry(name), "");
        ageBy(entry(name), std::chrono::hours(1));
        old.insert(name);
    }

    // The items' apparent sizes: their files and links, summed over each
    // tree (a folder itself counts nothing), as their archives' info records.
    std::uint64_t itemBytes = 0;
    const auto apparent = [](const fs::path& path) {
        struct stat info {};
        ::lstat(path.c_str(), &info);
        return S_ISDIR(info.st_mode) ? std::uint64_t(0) : static_cast<std::uint64_t>(info.st_size);
    };
    for (const std::string& name : items) {
        itemBytes += apparent(entry(name));
        if (fs::is_directory(fs::symlink_status(entry(name)))) {
            for (const auto& node : fs::recursive_directory_iterator(entry(name)))
                itemBytes += apparent(node.path());
        }
    }

    auto& scheduler = compressor();
    // A clock that moves a second per look: every report is sent.
    auto ticks = std::make_shared<PassProgress::Clock::time_point>();
    scheduler.progress().setClock([ticks] { return *ticks += 1s; });
    scheduler.runPassNow({{trash()}});

    std::map<std::string, std::vector<ProgressReport>> phases;
    for (const std::string& object : mPoster.objects(notify::kDProgress)) {
        const auto report = parseProgress(object);
        ASSERT_TRUE(report) << object;
        phases[report->phase].push_back(*report);
    }
    ASSERT_EQ(phases.size(), 2u);
    const auto check = [](const std::vector<ProgressReport>& reports, const std::set<std::string>& expected) {
        ASSERT_EQ(reports.size(), expected.size());
        std::set<std::string> names;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].done, i);
            EXPECT_EQ(reports[i].total, expected.size());
            names.insert(reports[i].name);
        }
        EXPECT_EQ(names, expected);
    };
    // Packing counts each item as it finishes (the count never goes back)
    // and names one being packed, the largest first.
    const auto& packing = phases[progress::kPack];
    ASSERT_FALSE(packing.empty());
    EXPECT_EQ(packing.front().name, "item 4");
    for (std::size_t i = 0; i < packing.size(); ++i) {
        EXPECT_EQ(packing[i].total, items.size());
        EXPECT_TRUE(items.contains(packing[i].name)) << packing[i].name;
        if (i > 0) {
            EXPECT_GE(packing[i].done, packing[i - 1].done);
        }
    }
    check(phases[progress::kExpire], old);

    const PassSummary& totals = scheduler.lastPassSummary();
    EXPECT_EQ(totals.packed, 5u);
    EXPECT_EQ(totals.bytesItems, itemBytes);
    std::uint64_t archiveBytes = 0;
    for (const std::string& name : items)
        archiveBytes += fs::file_size(entry(name + ".zip"));
    EXPECT_EQ(totals.bytesArchives, archiveBytes);
    EXPECT_EQ(totals.limitRemoved, 0u);
}

TEST(CompressedContent, ItemsMadeOnlyOfCompressedFiles)
{
    TempDir folder;
    const auto make = [&](const std::string& path) {
        fs::create_directories((folder / path).parent_path());
        writeFile(folder / path, "x");
    };
    make("photo.JPG");
    make("album/a.jpeg");
    make("album/deeper/b.png");
    make("album/deeper/c.mkv");
    make("mixed/a.mp3");
    make("mixed/notes.txt");
    make("notes.txt");
    make("backup.tar");
    fs::create_directories(folder / "empty/sub");
    make("links/a.7z");
    fs::create_directory_symlink("/usr", folder / "links/usr.zip");
    // Judged by content: random bytes are as dense as compressed data, text
    // is not, and a small file is not judged at all.
    std::string random(3 * kSampleSize, '\0');
    std::mt19937_64 generator(7);
    for (char& c : random)
        c = static_cast<char>(generator());
    writeFile(folder / "random.bin", random);
    writeFile(folder / "small.bin", random.substr(0, kSampleSize - 1));
    std::string text;
    while (text.size() < 3 * kSampleSize)
        text += "The quick brown fox jumps over the lazy dog " + std::to_string(text.size()) + "\n";
    writeFile(folder / "log.bin", text);
    fs::create_directories(folder / "dense");
    fs::copy_file(folder / "random.bin", folder / "dense/data");
    make("dense/photo.png");
    const std::pair<const char*, bool> cases[] = {
        {"photo.JPG", true},   {"album", true},      {"mixed", false},   {"notes.txt", false},
        {"backup.tar", false}, {"empty", false},     {"links", true},    {"missing.zip", false},
        {"random.bin", true},  {"small.bin", false}, {"log.bin", false}, {"dense", true},
    };
    for (const auto& [name, compressed] : cases)
        EXPECT_EQ(holdsOnlyCompressedFiles((folder / name).string()), compressed) << name;
}

TEST_F(PassExtras, CompressedItemsAreStoredOnlyWhenTheSettingIsOn)
{
    const auto record = mProgram / "args";
    writeScript(mProgram / "7za",
                "printf '%s ' \"$@\" | sed 's/brellow-partial-....../W/g' > '" + record.string() + "'\n");
    const std::string F = trash();
    const std::string work = F + "/.W/archive-1";
    writeFile(entry("photo.jpg"), "x");
    writeFile(entry("notes.txt"), "x");
    struct Case {
        std::optional<PrefValue> store;
        const char* format;
        const char* item;
        std::string expected;
    };
    const auto on = PrefValue::fromBool(true);
    const Case cases[] = {
        {on, "7z", "photo.jpg", "a -t7z -mx=0 -spd " + work + ".7z " + F + "/photo.jpg "},
        {on, "zip", "photo.jpg", "a -tzip -mx=0 -spd " + work + ".zip " + F + "/photo.jpg "},
        {on, "zip", "notes.txt", "a -tzip -mx=9 -spd " + work + ".zip " + F + "/notes.txt "},
        {{}, "zip", "photo.jpg", "a -tzip -mx=9 -spd " + work + ".zip " + F + "/photo.jpg "},
        {PrefValue::fromString("yes"), "7z", "photo.jpg",
         "a -t7z -mx=9 -m0=lzma -mfb=64 -md=32m -spd " + work + ".7z " + F + "/photo.jpg "},
    };
    auto& scheduler = compressor();
    for (const Case& c : cases) {
        store({{keys::kStoreCompressed, c.store}, {keys::kArchiveFormat, PrefValue::fromString(c.format)}});
        fs::remove(record);
        // Only the one item is offered: the other is hidden for the moment.
        const std::string other = std::string(c.item) == "photo.jpg" ? "notes.txt" : "photo.jpg";
        fs::rename(entry(other), entry("." + other));
        scheduler.compressThisTrash(trash());
        fs::rename(entry("." + other), entry(other));
        EXPECT_EQ(readFile(record), c.expected) << c.item << " " << c.format;
    }
    // The zip tool stores with -0.
    Compressor zipOnly(mLoop, mPoster, "/nonexistent");
    EXPECT_EQ(zipOnly.packer().archiverArguments("zip", F + "/x.zip", F + "/x", true),
              (std::vector<std::string> {"-0", "-r", "-y", F + "/x.zip", F + "/x"}));
}

TEST_F(PassExtras, ProgressNamesWhatIsBeingPackedAndCountsItemsAsTheyFinish)
{
    PassProgress progress(mLoop, mPoster);
    progress.setClock([now = PassProgress::Clock::time_point {}]() mutable { return now += 1s; });
    progress.begin();
    progress.setTotal(progress::kPack, 4);

    progress.start(progress::kPack, "/t/files/holiday.mp4");
    progress.start(progress::kPack, "/t/files/empty.txt");
    progress.step(progress::kPack, "/t/files/pipe"); // left in the Trash: done at once
    progress.finish(progress::kPack, "/t/files/holiday.mp4");
    progress.finish(progress::kPack, "/t/files/never started"); // a cancel came first: not counted
    progress.finish(progress::kPack, "/t/files/empty.txt");     // nothing left running: nothing to say
    progress.start(progress::kPack, "/t/files/last");
    progress.finish(progress::kPack, "/t/files/last");
    EXPECT_EQ(mPoster.objects(notify::kDProgress),
              (std::vector<std::string> {"PACK 0 4 holiday.mp4", "PACK 0 4 holiday.mp4\t1", "PACK 1 4 holiday.mp4\t1",
                                         "PACK 2 4 empty.txt", "PACK 3 4 last"}));
}
