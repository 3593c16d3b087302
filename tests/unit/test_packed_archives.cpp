// The helper's record of the archives it packed: any number of them, read back
// whole after a kill or a crash cut its file short, the earlier format read,
// and a look over a Trash folder that reads no trash info of what it knows.

#include "PackedArchives.h"
#include "UnitSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace brellow {
void PrintTo(const PackedArchive& archive, std::ostream* out)
{
    *out << archive.archivePath << (archive.awaited ? " (awaited)" : "");
}
} // namespace brellow

namespace {

PackedArchive archiveNumber(const std::string& folder, int number)
{
    PackedArchive archive;
    archive.archivePath = folder + "/Item " + std::to_string(number) + " of a long year.txt.zip";
    archive.target = "/home/someone/Documents/Item " + std::to_string(number) + " of a long year.txt.zip";
    archive.size = 100 + static_cast<std::uint64_t>(number);
    archive.mtimeSeconds = 1700000000 + number;
    archive.mtimeMicroseconds = number % 1000000;
    archive.originalSize = 1000 + static_cast<std::uint64_t>(number);
    archive.inode = 5000 + static_cast<std::uint64_t>(number);
    return archive;
}

class PackedArchivesTest : public ::testing::Test {
protected:
    fs::path stateFile() const { return mState / "brellow/packed-archives"; }

    PackedArchiveRecord loaded() const
    {
        PackedArchiveRecord record;
        record.load();
        return record;
    }

    TempDir mState;
    ScopedEnv mStateHome {"XDG_STATE_HOME", mState.str()};
    const std::string mFolder = "/trash/files";
};

// Far past the 1 MiB of a small file; records that went, awaited ones and
// someone else's archives read back as they were left, appended or rewritten.
TEST_F(PackedArchivesTest, AnyNumberOfArchivesReadBackAsLeft)
{
    constexpr int kArchives = 20000;
    PackedArchiveRecord record;
    record.load();
    for (int i = 0; i < kArchives; ++i)
        record.add(archiveNumber(mFolder, i));
    ASSERT_TRUE(record.save(true));
    EXPECT_GT(fs::file_size(stateFile()), 2u * 1024 * 1024);

    // Appended to the file that is there.
    PackedArchive awaited = archiveNumber(mFolder, 7);
    awaited.awaited = true;
    record.add(awaited);
    record.forget(archiveNumber(mFolder, 8).archivePath);
    record.addForeign(mFolder + "/mine.zip", 42);
    ASSERT_TRUE(record.save(false));

    const auto check = [&](PackedArchiveRecord& read) {
        EXPECT_EQ(read.size(), std::size_t {kArchives});
        for (const int i : {0, 1, 9999, kArchives - 1})
            EXPECT_EQ(read.find(archiveNumber(mFolder, i).archivePath), archiveNumber(mFolder, i)) << i;
        EXPECT_EQ(read.find(awaited.archivePath), awaited);
        EXPECT_EQ(read.awaited(), std::vector<PackedArchive> {awaited});
        EXPECT_EQ(read.find(archiveNumber(mFolder, 8).archivePath), std::nullopt);
        EXPECT_FALSE(read.knows(archiveNumber(mFolder, 8).archivePath));
        EXPECT_EQ(read.find(mFolder + "/mine.zip"), std::nullopt);
        EXPECT_TRUE(read.knows(mFolder + "/mine.zip"));
        EXPECT_FALSE(read.knows("/elsewhere/files/Item 1 of a long year.txt.zip"));
    };
    PackedArchiveRecord appended = loaded();
    check(appended);

    // Most of them gone: the file is rewritten with those that stay.
    const auto before = fs::file_size(stateFile());
    for (int i = 100; i < kArchives; ++i)
        appended.forget(archiveNumber(mFolder, i).archivePath);
    ASSERT_TRUE(appended.save(true));
    EXPECT_LT(fs::file_size(stateFile()), before / 10);
    PackedArchiveRecord rewritten = loaded();
    EXPECT_EQ(rewritten.size(), 100u);
    EXPECT_EQ(rewritten.find(archiveNumber(mFolder, 99).archivePath), archiveNumber(mFolder, 99));
    EXPECT_EQ(rewritten.find(awaited.archivePath), awaited);
    EXPECT_EQ(rewritten.find(archiveNumber(mFolder, 100).archivePath), std::nullopt);
    EXPECT_TRUE(rewritten.knows(mFolder + "/mine.zip"));
}

// A kill during an append, or a power cut before its sync, leaves the last
// record cut short, zeros, or garbage: everything before it reads back, and
// the next save leaves a whole file.
TEST_F(PackedArchivesTest, ADamagedEndLosesOnlyTheLastRecord)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&, std::uintmax_t lastRecord)> damage;
    } cases[] = {
        {"cut in the middle",
         [](const fs::path& file, auto last) { fs::resize_file(file, last + (fs::file_size(file) - last) / 2); }},
        {"cut before its last byte",
         [](const fs::path& file, auto) { fs::resize_file(file, fs::file_size(file) - 1); }},
        {"zeros",
         [](const fs::path& file, auto last) {
             fs::resize_file(file, last);
             fs::resize_file(file, last + 300);
         }},
        {"a byte changed",
         [](const fs::path& file, auto last) {
             std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
             out.seekp(static_cast<std::streamoff>(last + 20));
             out.put('#');
         }},
    };
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(mState / "brellow");
        PackedArchiveRecord record;
        record.load();
        for (int i = 0; i < 3; ++i)
            record.add(archiveNumber(mFolder, i));
        ASSERT_TRUE(record.save(true));
        const auto lastRecord = fs::file_size(stateFile());
        record.add(archiveNumber(mFolder, 3));
        ASSERT_TRUE(record.save(true));
        damage(stateFile(), lastRecord);

        PackedArchiveRecord read = loaded();
        EXPECT_EQ(read.size(), 3u);
        EXPECT_EQ(read.find(archiveNumber(mFolder, 2).archivePath), archiveNumber(mFolder, 2));
        EXPECT_FALSE(read.knows(archiveNumber(mFolder, 3).archivePath));
        read.add(archiveNumber(mFolder, 4));
        ASSERT_TRUE(read.save(true));
        PackedArchiveRecord again = loaded();
        EXPECT_EQ(again.size(), 4u);
        EXPECT_EQ(again.find(archiveNumber(mFolder, 4).archivePath), archiveNumber(mFolder, 4));
    }
}

// The file earlier versions wrote (seven fields a record, no inode) is read,
// the inode taken from the archive where it lies, and rewritten at the next save.
TEST_F(PackedArchivesTest, TheEarlierFormatIsReadAndRewritten)
{
    TempDir trash;
    writeFile(trash / "kept.txt.zip", "PK");
    struct stat status {};
    ASSERT_EQ(::lstat((trash / "kept.txt.zip").c_str(), &status), 0);
    std::string earlier;
    for (const std::string& field : std::vector<std::string> {
             "packed", (trash / "kept.txt.zip").string(), "/home/u/kept.txt.zip", "2", "1700000000", "250", "7",
             "awaited", (trash / "gone.zip").string(), "/home/u/gone.zip", "3", "1700000001", "0", "9"})
        earlier += field + '\0';
    fs::create_directories(mState / "brellow");
    writeFile(stateFile(), earlier);

    PackedArchiveRecord record = loaded();
    PackedArchive kept {
        (trash / "kept.txt.zip").string(), "/home/u/kept.txt.zip", 2, 1700000000, 250, 7, status.st_ino, false};
    PackedArchive gone {(trash / "gone.zip").string(), "/home/u/gone.zip", 3, 1700000001, 0, 9, 0, true};
    EXPECT_EQ(record.find(kept.archivePath), kept);
    EXPECT_EQ(record.find(gone.archivePath), gone);
    ASSERT_TRUE(record.save(false));
    EXPECT_NE(readFile(stateFile()), earlier);
    PackedArchiveRecord rewritten = loaded();
    EXPECT_EQ(rewritten.find(kept.archivePath), kept);
    EXPECT_EQ(rewritten.awaited(), std::vector<PackedArchive> {gone});
}

TEST_F(PackedArchivesTest, AFailedSaveSaysWhy)
{
    TempDir elsewhere;
    writeFile(elsewhere / "not-a-folder", "");
    ScopedEnv blocked("XDG_STATE_HOME", (elsewhere / "not-a-folder").string());
    PackedArchiveRecord record;
    record.load();
    record.add(archiveNumber(mFolder, 1));
    const auto saved = record.save(true);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message().find("Not a directory"), std::string::npos) << saved.error().message();
}

// A look over a folder: what is listed under its recorded inode is known
// without reading its info; a new file under a recorded name is not the
// archive; the archives of a folder not listed (an unmounted volume) stay.
TEST_F(PackedArchivesTest, ALookOverTheFoldersFindsWhatWent)
{
    const std::string volume = "/media/stick/.Trash-1000/files";
    PackedArchiveRecord record;
    record.load();
    for (int i = 0; i < 4; ++i)
        record.add(archiveNumber(mFolder, i));
    record.add(archiveNumber(volume, 0));
    record.addForeign(mFolder + "/mine.zip", 77);
    const auto nameOf = [](const PackedArchive& archive) { return fs::path(archive.archivePath).filename().string(); };

    record.beginScan();
    const auto hash = [](const std::string& name) { return PackedArchiveRecord::nameHash(name); };
    const std::string first = nameOf(archiveNumber(mFolder, 0));
    const std::string second = nameOf(archiveNumber(mFolder, 1));
    auto others = std::vector<std::uint64_t> {hash(second), hash("new.zip")};
    std::sort(others.begin(), others.end());
    EXPECT_EQ(record.seeListing(
                  mFolder, {{hash("new.zip"), 3}, {hash(first), archiveNumber(mFolder, 0).inode}, {hash(second), 1}}),
              others);
    // What the listing left is looked at by name.
    using Seen = PackedArchiveRecord::Seen;
    EXPECT_EQ(record.see(mFolder, second, 1), Seen::Replaced);
    EXPECT_EQ(record.see(mFolder, "new.zip", 3), Seen::Unknown);
    EXPECT_EQ(record.see(mFolder, first, archiveNumber(mFolder, 0).inode), Seen::Same);
    record.scanned(mFolder);
    // Items 2 and 3 went; the foreign one went too and is forgotten.
    auto unseen = record.unseen();
    std::sort(unseen.begin(), unseen.end(),
              [](const PackedArchive& a, const PackedArchive& b) { return a.archivePath < b.archivePath; });
    EXPECT_EQ(unseen, (std::vector<PackedArchive> {archiveNumber(mFolder, 2), archiveNumber(mFolder, 3)}));
    EXPECT_FALSE(record.knows(mFolder + "/mine.zip"));
    EXPECT_TRUE(record.knows(archiveNumber(volume, 0).archivePath));
}

} // namespace
