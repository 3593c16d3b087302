#pragma once
// A scheduler over a private home, with a program folder of its own that
// holds the archiver (the real 7za, a stand-in script, or none) and srm.

#include "Compressor.h"
#include "HelperFakes.h"
#include "Preferences.h"
#include "SettingsKeys.h"
#include "StandInArchiver.h"
#include "UnitSupport.h"

#include <sys/stat.h>

#include <memory>

namespace brellow::test {

// Replaces whatever is at path (never writing through a link, such as the
// program folder's link to the real 7za) with a shell script.
inline void writeScript(const std::filesystem::path& path, const std::string& body)
{
    if (path.filename() == "7za" || path.filename() == "zip")
        runStandInsUnconfined();
    std::filesystem::remove(path);
    writeFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

class CompressorTest : public ::testing::Test {
public:
    ~CompressorTest() override { confineArchiversAgain(); }

protected:
    enum class Archiver { SevenZip, ZipOnly };

    void SetUp() override
    {
        privateHome();
        for (const char* key :
             {keys::kAutoRun, keys::kRunEvery, keys::kRunPeriod, keys::kAutoDelete, keys::kNumberOf, keys::kPeriod,
              keys::kArchiveFormat, keys::kSecureDelete, keys::k1Random, keys::k7DoD, keys::k35Gutmann, keys::kLimit,
              keys::kLimitPercent, keys::kStoreCompressed, keys::kCompactOnBattery, keys::kNotify})
            store().removeAppValue(key);
        std::filesystem::create_directory(mProgram / "files");
        mTrash = (mProgram / "files").string();
        std::filesystem::create_symlink(BRELLOW_RESOURCE_DIR "/srm", mProgram / "srm");
    }

    static Preferences& store() { return Preferences::forAppID("com.ostrella.brellow"); }
    static void set(const char* key, PrefValue value) { store().setAppValue(key, std::move(value)); }
    // Stores each value given, and removes the keys given none.
    static void store(std::initializer_list<std::pair<const char*, std::optional<PrefValue>>> values)
    {
        for (const auto& [key, value] : values) {
            if (value)
                set(key, *value);
            else
                store().removeAppValue(key);
        }
    }

    // Builds the scheduler once the program folder is laid out.
    Compressor& compressor(Archiver archiver = Archiver::SevenZip)
    {
        if (!mCompressor) {
            if (archiver == Archiver::SevenZip && !std::filesystem::exists(mProgram / "7za", mIgnored))
                std::filesystem::create_symlink("/usr/bin/7za", mProgram / "7za");
            mCompressor = std::make_unique<Compressor>(mLoop, mPoster, mProgram.str());
            // The fixtures are written just before the pass; the tests of
            // recently changed entries set their own time.
            mCompressor->packer().setSettleTime(std::chrono::seconds(0));
        }
        return *mCompressor;
    }

    // A trash directory with files/ and info/ inside the test's folder.
    std::string trash() const { return mTrash; }
    std::filesystem::path entry(const std::string& name) const { return std::filesystem::path(mTrash) / name; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& item : std::filesystem::directory_iterator(mTrash))
            result.push_back(item.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }

    TempDir mProgram;
    std::string mTrash;
    FakeRunLoop mLoop;
    RecordingPoster mPoster;
    std::unique_ptr<Compressor> mCompressor;
    std::error_code mIgnored;
};

} // namespace brellow::test
