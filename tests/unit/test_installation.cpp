// Where each program finds its installation: through links, from a resource
// folder of its own, with a libexec folder other than the default; and which
// archiver packs.

#include "Installation.h"

#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace brellow;
using brellow::test::TempDir;
namespace fs = std::filesystem;

void touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "";
}

TEST(Installation, FoundBesideTheProgramOrThroughItsLinks)
{
    // An installation configured with lib/ as its libexec folder, a link to
    // its brellow elsewhere and one to that link, a second installation that
    // holds a link of its own, and a helper linked into a folder of its own.
    TempDir dir;
    const fs::path root = dir.path();
    touch(root / "usr/bin/brellow");
    fs::create_directories(root / "usr/lib/brellow");
    fs::create_directories(root / "home/bin");
    fs::create_symlink("../../usr/bin/brellow", root / "home/bin/brellow");
    fs::create_symlink(root / "home/bin/brellow", root / "chain");
    touch(root / "usr/lib/brellow/brellowd");
    fs::create_directories(root / "opt/bin");
    fs::create_directories(root / "opt/lib/brellow");
    fs::create_symlink(root / "usr/bin/brellow", root / "opt/bin/brellow");
    fs::create_directories(root / "faked");
    fs::create_symlink(root / "usr/lib/brellow/brellowd", root / "faked/brellowd");

    const fs::path fromBin = "../lib/brellow";
    struct Case {
        const char* what;
        fs::path startedAs, resourcesFromProgram, runningFile, expected;
    } cases[] = {
        {"the program itself", root / "usr/bin/brellow", fromBin, {}, root / "usr/lib/brellow"},
        {"a relative link", root / "home/bin/brellow", fromBin, {}, root / "usr/lib/brellow"},
        {"a link to a link", root / "chain", fromBin, {}, root / "usr/lib/brellow"},
        {"a link inside another installation", root / "opt/bin/brellow", fromBin, {}, root / "opt/lib/brellow"},
        {"a helper linked into a folder", root / "faked/brellowd", {}, {}, root / "faked"},
        {"started as nothing that exists", root / "gone/brellow", fromBin, root / "usr/bin/brellow",
         root / "usr/lib/brellow"},
        {"no resource folder anywhere",
         root / "usr/bin/brellow",
         "../libexec/brellow",
         {},
         root / "usr/libexec/brellow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Installation::find(c.startedAs, c.resourcesFromProgram, c.runningFile).resourceFolder(), c.expected)
            << c.what;

    const Installation installation(root / "usr/lib/brellow");
    EXPECT_EQ(installation.helper(), root / "usr/lib/brellow/brellowd");
    EXPECT_EQ(installation.launcher(), root / "usr/lib/brellow/BrellowLauncher.app");
    EXPECT_EQ(installation.secureRemover(), root / "usr/lib/brellow/srm");
}

TEST(Installation, ABareNameIsTheRunningFile)
{
    // A program found through PATH is started with its name alone.
    char name[] = "test_installation";
    char* argv[] = {name, nullptr};
    setProgramArguments(1, argv);
    EXPECT_EQ(Installation::ofThisProgram(Installation::Place::ResourceFolder).resourceFolder(),
              fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(Installation, PacksWith7ZipWhenItsLinkLeadsToAFileElseWithZip)
{
    TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "with");
    fs::create_directories(root / "dangling");
    fs::create_directories(root / "without");
    touch(root / "7-zip");
    fs::create_symlink(root / "7-zip", root / "with/7za");
    fs::create_symlink(root / "nowhere", root / "dangling/7za");

    const Archiver sevenZip = Installation(root / "with").archiver();
    EXPECT_EQ(sevenZip.kind, Archiver::Kind::SevenZip);
    EXPECT_EQ(sevenZip.path, (root / "with/7za").string());
    EXPECT_EQ(sevenZip.formatFor("7z"), "7z");
    EXPECT_EQ(sevenZip.formatFor("zip"), "zip");
    for (const char* folder : {"dangling", "without"}) {
        const Archiver zip = Installation(root / folder).archiver();
        EXPECT_EQ(zip.kind, Archiver::Kind::Zip) << folder;
        EXPECT_EQ(zip.path, kZipTool) << folder;
        EXPECT_EQ(zip.formatFor("7z"), "zip") << folder;
    }
}

} // namespace
