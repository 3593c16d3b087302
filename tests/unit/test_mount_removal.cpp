// The one rule of every removal: an archive that is, or holds, a mount point
// (a bind mount of the same file system included) is never removed, whether
// expiry, the size limit, the window's Delete or `extract` asks. Each case
// builds a small volume of its own (a private tmpfs) holding the user's
// precious folder and a Trash whose m.zip reaches it through a bind mount.

#include "ArchiveRestore.h"
#include "CompressorFixture.h"
#include "LimitKeeper.h"
#include "PassProgress.h"
#include "PassSummary.h"
#include "PrivateMount.h"
#include "ReportedRemoval.h"
#include "TrashLimit.h"

#include <sys/stat.h>

#include <functional>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSevenZip = "/usr/bin/7za";

class MountRemoval : public CompressorTest {
protected:
    // A fresh tmpfs with precious/ (and precious.zip, a real archive), and
    // Trash/files/; nothing when no private mount namespace can be had.
    std::optional<std::string> makeVolume()
    {
        mVolume = std::make_unique<TempDir>();
        if (auto why = mountPrivately("tmpfs", "tmpfs", mVolume->str()))
            return why;
        fs::create_directories(volume() / "precious");
        fs::create_directories(volume() / "Trash/files");
        fs::create_directories(volume() / "Trash/info");
        // Above 1 % of the volume, so that the size limit has work to do.
        writeFile(volume() / "Trash/files/big", std::string(200'000, 'b'));
        writeFile(volume() / "precious/thesis.txt", std::string(40'000, 't'));
        const auto zipped = runToCompletion(
            kSevenZip,
            {"a", "-tzip", "-bd", (volume() / "precious.zip").string(), (volume() / "precious/thesis.txt").string()},
            ChildProcess::Output::Discard);
        EXPECT_TRUE(zipped && zipped->succeeded());
        return std::nullopt;
    }

    void TearDown() override
    {
        for (auto mount = mMounts.rbegin(); mount != mMounts.rend(); ++mount)
            unmountPrivately(*mount);
        if (mVolume)
            unmountPrivately(mVolume->str());
    }

    fs::path volume() const { return mVolume->path(); }
    std::string archive() const { return (volume() / "Trash/files/m.zip").string(); }

    void bind(const fs::path& source, const fs::path& target)
    {
        ASSERT_EQ(mountPrivately("bind", source.string(), target.string()), std::nullopt);
        mMounts.push_back(target.string());
    }

    // An old archive with its trash info, so that expiry and the limit take it firs
    // The stored settings with archives expiring after a day.
    Settings aDayOld()
    {
        Settings settings = Settings::read(store());
        settings.autoDelete = true;
        settings.numberOf = 1;
        settings.period = TimeUnit::Day;
        return settings;
    }

    void makeOld(const fs::path& path)
    {
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
        writeFile(volume() / "Trash/info/m.zip.trashinfo",
                  "[Trash Info]\nPath=/home/me/m.zip\nDeletionDate=2001-09-09T01:46:40\n");
    }

    // The user's files as they were made.
    void expectPreciousIntact(const std::string& name)
    {
        EXPECT_EQ(readFile(volume() / "precious/thesis.txt"), std::string(40'000, 't')) << name;
        EXPECT_TRUE(fs::exists(volume() / "precious.zip")) << name;
    }

    std::unique_ptr<TempDir> mVolume;
    std::vector<std::string> mMounts;
};

} // namespace

TEST_F(MountRemoval, AnArchiveThatIsOrHoldsAMountPointIsNeverRemoved)
{
    struct Layout {
        const char* name;
        std::function<void()> make;
        const char* mountPoint; // below Trash/files
    };
    const Layout layouts[] = {
        {"a folder named like an archive holding a bind mount",
         [this] {
             fs::create_directories(archive() + "/inside");
             bind(volume() / "precious", archive() + "/inside");
         },
         "m.zip/inside"},
        {"the archive itself a bind-mounted folder",
         [this] {
             fs::create_directories(archive());
             bind(volume() / "precious", archive());
         },
         "m.zip"},
        {"the archive itself a bind-mounted file",
         [this] {
             writeFile(archive(), "");
             bind(volume() / "precious.zip", archive());
         },
         "m.zip"},
    };
    struct Route {
        const char* name;
        bool secure; // secure removal on in the settings
        std::function<void(Removal&)> remove;
    };
    const Route routes[] = {
        {"expiry", false,
         [this](Removal&) { compressor().expiry().removeArchive(archive(), aDayOld(), Compressor::Clock::now()); }},
        {"expiry, secure", true,
         [this](Removal&) { compressor().expiry().removeArchive(archive(), aDayOld(), Compressor::Clock::now()); }},
        {"size limit", false,
         [this](Removal& removal) {
             RecordingPoster poster;
             FakeRunLoop loop;
             PassSummary summary;
             PassProgress progress(loop, poster);
             ReportedRemoval reported(poster, removal);
             const std::atomic<bool> cancelled {false};
             set(keys::kLimit, PrefValue::fromBool(true));
             set(keys::kLimitPercent, PrefValue::fromInt(1));
             LimitKeeper(cancelled, summary, progress, reported)
                 .keepWithinLimit({(volume() / "Trash/files").string()}, Settings::read(store()));
         }},
        {"Delete", false, [this](Removal& removal) { removal.insecureRemovePath(archive()); }},
        {"Delete Securely", false, [this](Removal& removal) { removal.secureRemovePath(archive()); }},
        {"Delete as the settings say", true, [this](Removal& removal) { removal.removePath(archive()); }},
    };

    for (const Layout& layout : layouts) {
        for (const Route& route : routes) {
            const std::string name = std::string(route.name) + ", " + layout.name;
            if (const auto why = makeVolume())
                GTEST_SKIP() << "no private mount namespace: " << *why;
            layout.make();
            makeOld(archive());
            set(keys::kSecureDelete, PrefValue::fromBool(route.secure));
            Removal removal(compressor().appID(), BRELLOW_RESOURCE_DIR "/srm");

            StderrCapture log;
            route.remove(removal);
            const std::string logged = log.text();

            EXPECT_TRUE(fs::exists(fs::symlink_status(archive()))) << name;
            EXPECT_TRUE(fs::exists(volume() / "Trash/info/m.zip.trashinfo")) << name;
            expectPreciousIntact(name);
            const std::string line = "Trash item named: " + archive() + " is or holds a mount point (" +
                                     (volume() / "Trash/files" / layout.mountPoint).string() +
                                     "); it is left in place\n";
            const auto first = logged.find(line);
            EXPECT_NE(first, std::string::npos) << name << "\n" << logged;
            EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << name << ": one line\n" << logged;
            EXPECT_EQ(logged.find("Delete old item named"), std::string::npos) << name << "\n" << logged;
            TearDown();
            mMounts.clear();
            mVolume.reset();
        }
    }
}

// extract unpacks the archive and then keeps it, saying why; with secure
// removal on, srm would otherwise overwrite the file the mount shows.
TEST_F(MountRemoval, ExtractKeepsABindMountedArchiveAndSaysWhy)
{
    if (const auto why = makeVolume())
        GTEST_SKIP() << "no private mount namespace: " << *why;
    writeFile(archive(), "");
    bind(volume() / "precious.zip", archive());
    set(keys::kSecureDelete, PrefValue::fromBool(true));
    const Removal removal(compressor().appID(), BRELLOW_RESOURCE_DIR "/srm");
    const fs::path destination = volume() / "out";
    fs::create_directories(destination);

    StderrCapture log;
    const ArchiveOutcome outcome = extractArchiveInto(removal, kSevenZip, archive(), destination.string());
    const std::string logged = log.text();

    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.reason(),
              "the archive could not be removed afterwards: it is or holds a mount point (" + archive() + ")");
    EXPECT_EQ(readFile(destination / "thesis.txt"), std::string(40'000, 't'));
    expectPreciousIntact("extract");
    const auto zipped =
        runToCompletion(kSevenZip, {"t", (volume() / "precious.zip").string()}, ChildProcess::Output::Discard);
    EXPECT_TRUE(zipped && zipped->succeeded()) << "the user's archive is whole";
    EXPECT_NE(logged.find("Trash item named: " + archive() + " is or holds a mount point"), std::string::npos)
        << logged;
}

// A Trash reached through a link (a home folder that is a link) is compared
// by the path the mount table shows.
TEST_F(MountRemoval, ATrashReachedThroughALinkIsJudgedByItsRealPath)
{
    if (const auto why = makeVolume())
        GTEST_SKIP() << "no private mount namespace: " << *why;
    fs::create_directories(archive() + "/inside");
    bind(volume() / "precious", archive() + "/inside");
    fs::create_symlink(volume() / "Trash", volume() / "linked");
    const Removal removal(compressor().appID(), BRELLOW_RESOURCE_DIR "/srm");
    removal.insecureRemovePath((volume() / "linked/files/m.zip").string());
    EXPECT_TRUE(fs::exists(archive() + "/inside/thesis.txt"));
    expectPreciousIntact("through a link");
    const auto kept = Removal::keptBecause((volume() / "linked/files/m.zip").string());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->message(), "it is or holds a mount point (" + archive() + "/inside)");
}
