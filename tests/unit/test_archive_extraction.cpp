// Extraction of one archive with the real 7za: the command line, what lands in
// the destination, and what happens to the archive and its trash info.

#include "ArchiveExtraction.h"
#include "ChildProcess.h"
#include "SharedUtilities.h"
#include "UnitSupport.h"

#include <algorithm>
#include <sys/stat.h>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

const std::string kSevenZip = BRELLOW_RESOURCE_DIR "/7za";

// A Trash directory (files/, info/) and a scratch folder, both private.
class Extraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        privateHome();
        static int domain = 0;
        mUtilities = &SharedUtilities::sharedUtilitiesForAppID("test.extraction." + std::to_string(++domain));
        fs::create_directories(files());
        fs::create_directories(info());
        fs::create_directories(mScratch / "src");
    }

    fs::path files() const { return mTrash / "Trash/files"; }
    fs::path info() const { return mTrash / "Trash/info"; }

    // Packs the given files (relative path, content) into files/archiveName,
    // with a trash info file beside it. 7za stores each top-level entry
    // under its own name, folders with their contents.
    fs::path makeArchive(const std::string& archiveName, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const fs::path source = mScratch / ("src/" + std::to_string(++mArchives));
        std::vector<std::string> arguments {"a", "-tzip", "-bd", (files() / archiveName).string()};
        for (const auto& [name, content] : entries) {
            fs::create_directories((source / name).parent_path());
            writeFile(source / name, content);
            const std::string top = (source / *fs::path(name).begin()).string();
            if (std::find(arguments.begin(), arguments.end(), top) == arguments.end())
                arguments.push_back(top);
        }
        const auto status = runToCompletion(kSevenZip, arguments, ChildProcess::Output::Discard);
        EXPECT_TRUE(status && status->succeeded());
        writeFile(info() / (archiveName + ".trashinfo"), "[Trash Info]\nPath=/x\nDeletionDate=2024-01-01T00:00:00\n");
        return files() / archiveName;
    }

    // A 7za that writes its arguments (one per line) to a file, then runs the real one.
    std::string recordingSevenZip()
    {
        const fs::path script = mScratch / "7za";
        writeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + recordFile().string() +
                              "'\nexec '" + kSevenZip + "' \"$@\" >/dev/null\n");
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }
    fs::path recordFile() const { return mScratch / "arguments"; }

    TempDir mTrash;
    TempDir mScratch;
    SharedUtilities* mUtilities = nullptr;
    int mArchives = 0;
};

std::string binaryContent()
{
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>((i * 7919) % 256));
    return bytes;
}

} // namespace

TEST_F(Extraction, GoodArchiveIsExtractedByteForByteAndConsumedWithItsInfo)
{
    const std::string data = binaryContent();
    const fs::path archive = makeArchive("Report 1.zip", {{"Report/data.bin", data}, {"Report/sub/n ote.txt", "hi\n"}});
    const fs::path destination = mScratch / "My Folder/with  two blanks";
    fs::create_directories(destination);

    ASSERT_TRUE(extractArchive(*mUtilities, recordingSevenZip(), archive.string(), destination.string()));

    EXPECT_EQ(readFile(recordFile()),
              "x\n-y\n-o" + destination.string() + "\n-spd\n" + archive.string() + "\n");
    EXPECT_EQ(readFile(destination / "Report/data.bin"), data);
    EXPECT_EQ(readFile(destination / "Report/sub/n ote.txt"), "hi\n");
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(info() / "Report 1.zip.trashinfo"));
}

TEST_F(Extraction, FailureKeepsTheArchiveAndItsInfo)
{
    struct Case {
        const char* name;
        std::string sevenZip;
        std::string logged;
    };
    const Case cases[] = {
        {"damaged archive", kSevenZip, "the archiver ended with exit status 2"},
        {"archiver missing", (mScratch / "no-such-7za").string(), "the archiver could not be started"},
        // The archiver would block on opening a pipe: it must never be run on one.
        {"pipe named like an archive", kSevenZip, "it is a special file, not an archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool pipe = std::string(c.name).starts_with("pipe");
        const fs::path archive = files() / (pipe ? "pipe.zip" : "broken.zip");
        if (pipe)
            ASSERT_EQ(::mkfifo(archive.c_str(), 0600), 0);
        else
            writeFile(archive, "PK\x03\x04 this is no archive");
        writeFile(info() / (archive.filename().string() + ".trashinfo"), "[Trash Info]\n");
        const fs::path destination = mScratch / "out";
        fs::create_directories(destination);

        StderrCapture log;
        EXPECT_FALSE(extractArchive(*mUtilities, c.sevenZip, archive.string(), destination.string()));
        const std::string text = log.text();

        if (pipe)
            EXPECT_TRUE(fs::is_fifo(archive));
        else
            EXPECT_EQ(readFile(archive), "PK\x03\x04 this is no archive");
        EXPECT_TRUE(fs::exists(info() / (archive.filename().string() + ".trashinfo")));
        EXPECT_NE(text.find("Could not extract " + archive.string() + " into " + destination.string() + ": " +
                            c.logged + "; the archive is kept"),
                  std::string::npos)
            << text;
    }
}

TEST_F(Extraction, WildcardCharactersNameOnlyTheArchiveItself)
{
    const fs::path starred = makeArchive("w*?.zip", {{"mine.txt", "mine"}});
    const fs::path other = makeArchive("wxy.zip", {{"other.txt", "other"}});
    const fs::path destination = mScratch / "out";
    fs::create_directories(destination);

    ASSERT_TRUE(extractArchive(*mUtilities, kSevenZip, starred.string(), destination.string()));

    EXPECT_EQ(readFile(destination / "mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(destination / "other.txt"));
    EXPECT_FALSE(fs::exists(starred));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(info() / "wxy.zip.trashinfo"));
}
