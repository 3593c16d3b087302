// Links and the archiver's confinement, with the real 7za: links of every
// kind come back with their exact targets, confined and unconfined; an
// archive that would write through a link of its own is refused (unconfined)
// or cannot write outside its work folder (confined); leftover work folders
// are cleaned; the unpacked item is on disk before its archive goes.

#include "ArchiveFixture.h"
#include "ArchiveRestore.h"
#include "ArchiveUnpacking.h"
#include "ArchiverListing.h"
#include "Landlock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>

#include <fstream>

using namespace brellow;
using namespace brellow::test;

namespace {

// Turns confinement off for its lifetime (when confined is false).
class ConfinementSwitch {
public:
    explicit ConfinementSwitch(bool confined)
    {
        if (!confined)
            ::setenv(kConfinementVariable, "off", 1);
    }
    ~ConfinementSwitch() { ::unsetenv(kConfinementVariable); }
    ConfinementSwitch(const ConfinementSwitch&) = delete;
    ConfinementSwitch& operator=(const ConfinementSwitch&) = delete;
};

std::string modeName(bool confined)
{
    return confined ? "Confined" : "Unconfined";
}

// A listing as the archiver prints it: each entry's path, and "l" for a link.
ArchiveListing listingOf(const std::vector<std::pair<std::string, bool>>& entries)
{
    ArchiveListing listing;
    bool inEntries = false;
    parseListingLine("----------", inEntries, listing);
    for (const auto& [path, link] : entries) {
        parseListingLine("Path = " + path, inEntries, listing);
        parseListingLine(link ? "Attributes = A lrwxrwxrwx" : "Attributes = A -rw-r--r--", inEntries, listing);
        parseListingLine("", inEntries, listing);
    }
    return listing;
}

} // namespace

TEST(LinkEntries, AnEntryInsideALinkOfItsArchiveIsFoundHoweverItIsSpelled)
{
    const struct {
        std::vector<std::pair<std::string, bool>> entries;
        std::optional<std::string> found;
    } cases[] = {
        {{{"a", true}, {"a/x", false}}, "a/x"},
        {{{"d/a", true}, {"d/a/b/c", false}}, "d/a/b/c"},
        {{{"a", true}, {"./a//x", false}}, "./a//x"},
        {{{"a", true}, {"b/../a/x", false}}, "b/../a/x"},
        {{{"a", true}, {"a\\x", false}}, "a\\x"},
        // Links beside other entries, and names that only begin alike.
        {{{"a", true}, {"ab/x", false}, {"b/a", false}, {"a", false}}, std::nullopt},
        {{{"node_modules/.bin/tool", true}, {"node_modules/tool/cli.js", false}}, std::nullopt},
        {{{"a", false}, {"a/x", false}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.back().first);
        EXPECT_EQ(entryThroughLink(listingOf(c.entries)), c.found);
    }
    // A tar lists a link by its mode and its target.
    ArchiveListing tar;
    bool inEntries = false;
    for (const char* line : {"----------", "Path = t", "Mode = lrwxrwxrwx", "Symbolic Link = /etc", "",
                             "Path = t/passwd", "Mode = -rw-r--r--", "Symbolic Link = "})
        parseListingLine(line, inEntries, tar);
    EXPECT_EQ(tar.linkPaths, std::vector<std::string> {"t"});
    EXPECT_EQ(entryThroughLink(tar), "t/passwd");
}

TEST(LinkEntries, TheArchiversBannerTellsWhichSwitchKeepsLinks)
{
    const struct {
        const char* banner;
        std::optional<std::string> option;
    } cases[] = {
        {"\n7-Zip (a) [64] 16.02 : Copyright (c) 1999-2016 Igor Pavlov : 2016-05-21\np7zip Version 16.02", {}},
        {"\n7-Zip (a) [64] 26.02 : Copyright (c) 1999-2026 Igor Pavlov : 2026-06-25\n", "-snld20"},
        {"7-Zip (a) 25.01 (x64) : Copyright (c) 1999-2025 Igor Pavlov : 2025-08-03", "-snld20"},
        {"7-Zip (a) 25.00 (x64) : Copyright (c) 1999-2025 Igor Pavlov : 2025-07-05", "-snld"},
        {"7-Zip (a) 22.01 (x64) : Copyright (c) 1999-2022 Igor Pavlov : 2022-07-15", "-snld"},
        {"not an archiver", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepLinksOption(c.banner), c.option) << c.banner;
    // The installed one is asked once and keeps links with its switch.
    EXPECT_EQ(keepLinksOptionOf(kSevenZip), keepLinksOptionOf(kSevenZip));
}

namespace {

class Links : public ::testing::WithParamInterface<std::tuple<std::string, bool>>, public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        if (confined() && !confinementAvailable())
            GTEST_SKIP() << "this kernel has no Landlock";
    }
    std::string format() const { return std::get<0>(GetParam()); }
    bool confined() const { return std::get<1>(GetParam()); }

    // Packs files()/name as a pass does, the archiver confined to the
    // archive's folder; the item goes, its archive's info names root/name.
    fs::path packItem(const std::string& name)
    {
        const std::string archiveName = name + "." + format();
        ChildStreams streams;
        streams.discardOutput = true;
        streams.writeOnlyBeneath = files().string();
        auto child = ChildProcess::spawn(
            kSevenZip,
            {"a", "-t" + format(), "-mx=1", "-spd", (files() / archiveName).string(), (files() / name).string()},
            streams);
        EXPECT_TRUE(child) << (child ? "" : child.error().message());
        if (child) {
            EXPECT_EQ(child->reap(), 0);
        }
        writeInfo(archiveName, (mScratch / "back" / name).string() + "." + format(), "X-Brellow-OriginalSize=1\n");
        fs::remove_all(files() / name);
        return files() / archiveName;
    }
};

// What an item looks like: each node below it (links not followed, so
// paths are taken as they are), or its own target when it is a link.
std::map<std::string, std::string> itemPicture(const fs::path& item)
{
    if (fs::is_symlink(item))
        return {{".", fs::read_symlink(item).string()}};
    std::map<std::string, std::string> picture;
    for (const auto& entry : fs::recursive_directory_iterator(item)) {
        std::string what = entry.is_symlink()     ? "link " + fs::read_symlink(entry.path()).string()
                           : entry.is_directory() ? "folder"
                                                  : "file " + readFile(entry.path());
        picture[entry.path().lexically_relative(item).string()] = what;
    }
    return picture;
}

} // namespace

TEST_P(Links, LinksComeBackWithTheirExactTargets)
{
    const ConfinementSwitch mode(confined());
    // A project folder: absolute links, relative ones inside, ones climbing out.
    const fs::path tree = files() / "project";
    fs::create_directories(tree / "lib64");
    fs::create_directories(tree / "node_modules/.bin");
    writeFile(tree / "lib64/a.txt", "a");
    fs::create_symlink("/etc/hostname", tree / "host");
    fs::create_symlink("/nonexistent/dangling", tree / "dangling");
    fs::create_symlink("/", tree / "root");
    fs::create_symlink("/.", tree / "root dot");
    fs::create_symlink("//etc/../etc/./hostname", tree / "odd");
    fs::create_symlink("lib64", tree / "lib");
    fs::create_symlink("../lib64/a.txt", tree / "node_modules/a");
    fs::create_symlink("../../lib64", tree / "node_modules/.bin/up");
    fs::create_symlink("../../notes.txt", tree / "out");
    // Items that are links themselves.
    fs::create_symlink("/etc/hostname", files() / "alone");
    fs::create_symlink("../elsewhere/notes.txt", files() / "climbing");

    for (const std::string name : {"project", "alone", "climbing"}) {
        SCOPED_TRACE(name);
        const auto before = itemPicture(files() / name);
        const fs::path archive = packItem(name);
        // Restored to its place...
        StderrCapture log;
        ArchiveOutcome outcome = restoreArchive(mRemoval, kSevenZip, archive.string());
        ASSERT_TRUE(outcome.ok) << outcome.reason();
        EXPECT_EQ(itemPicture(mScratch / "back" / name), before);
        EXPECT_EQ(holdsWorkFolder(mScratch / "back"), false);
        // ... and extracted elsewhere, packed again from where it came back.
        fs::rename(mScratch / "back" / name, files() / name);
        const fs::path again = packItem(name);
        const fs::path destination = scratch("extracted");
        fs::create_directories(destination);
        outcome = extractArchiveInto(mRemoval, kSevenZip, again.string(), destination.string());
        ASSERT_TRUE(outcome.ok) << outcome.reason();
        EXPECT_EQ(itemPicture(destination / name), before);
        fs::remove_all(destination);
    }
}

INSTANTIATE_TEST_SUITE_P(FormatsAndConfinement, Links,
                         ::testing::Combine(::testing::Values("zip", "7z"), ::testing::Bool()),
                         [](const auto& info) { return std::get<0>(info.param) + modeName(std::get<1>(info.param)); });

namespace {

// Each case confined (skipped without Landlock) and unconfined.
class LinkAttack : public ::testing::WithParamInterface<bool>, public ArchiveFixture {
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        if (confined() && !confinementAvailable())
            GTEST_SKIP() << "this kernel has no Landlock";
        mMode.emplace(confined());
    }
    bool confined() const { return GetParam(); }

    std::optional<ConfinementSwitch> mMode;
};

} // namespace

// A zip whose link "a" points at a folder outside, followed by "a/evil":
// unpacking it plainly writes the file through the link.
TEST_P(LinkAttack, AnArchiveWritingThroughItsOwnLinkChangesNothingOutside)
{
    const fs::path outside = scratch("outside");
    fs::create_directories(outside);
    writeFile(outside / "keep.txt", "mine");
    const fs::path archive = files() / "attack.zip";
    ASSERT_TRUE(python(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    link = zipfile.ZipInfo('a')
    link.create_system = 3
    link.external_attr = 0o120777 << 16
    z.writestr(link, sys.argv[2])
    z.writestr('a/evil', 'written through the link')
    z.writestr('a/keep.txt', 'replaced through the link')
)",
                       {archive.string(), outside.string()}));
    writeInfo("attack.zip", "/x/attack.zip");
    const fs::path destination = scratch("destination");
    fs::create_directories(destination);
    const auto outsideBefore = treePicture(outside);
    const auto trashBefore = treePicture(files().parent_path());

    StderrCapture log;
    const auto outcome = extractArchiveInto(mRemoval, kSevenZip, archive.string(), destination.string());
    EXPECT_FALSE(outcome.ok);
    // Confined or not, the listing gives the reason before the archiver runs.
    EXPECT_EQ(outcome.reason(), "its entry a/evil lies inside a link that the archive holds too; it is not unpacked");
    EXPECT_EQ(treePicture(outside), outsideBefore);
    EXPECT_EQ(treePicture(files().parent_path()), trashBefore);
    EXPECT_EQ(namesIn(destination), std::vector<std::string> {});
}

// The installed 7za itself refuses to write through the link above, so what
// confinement adds is shown with an archiver that tries anyway: a stand-in
// that writes beside its work folder, into the destination, then unpacks.
TEST_P(LinkAttack, AnArchiverWritingOutsideItsWorkFolderWritesNothingThereConfined)
{
    const fs::path destination = scratch("destination");
    fs::create_directories(destination);
    const fs::path archiver = scratch("7za");
    writeFile(archiver, "#!/bin/sh\n"
                        "[ \"$1\" = x ] && echo escaped > '" +
                            (destination / "escaped").string() +
                            "'\n"
                            "exec " +
                            kSevenZip + " \"$@\"\n");
    fs::permissions(archiver, fs::perms::owner_all);
    writeFile(scratch("notes.txt"), "notes");
    const fs::path archive = pack(scratch("notes.txt"), "notes.txt.zip", "zip");

    StderrCapture log;
    const auto outcome = extractArchiveInto(mRemoval, archiver.string(), archive.string(), destination.string());
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    EXPECT_EQ(readFile(destination / "notes.txt"), "notes");
    // Unconfined (as on a kernel without Landlock) the same archiver writes there.
    EXPECT_EQ(fs::exists(destination / "escaped"), !confined());
}

INSTANTIATE_TEST_SUITE_P(Confinement, LinkAttack, ::testing::Bool(),
                         [](const auto& info) { return modeName(info.param); });

namespace {

class WorkFolders : public ArchiveFixture {
protected:
    // A folder named and made as Brellow's work folders are, with its
    // marker, last changed two minutes ago.
    fs::path leftover(const fs::path& folder, const std::string& random, bool marker = true)
    {
        const fs::path work = folder / (std::string(WorkFolder::kPrefix) + random);
        fs::create_directories(work / WorkFolder::kItemsName / "item");
        writeFile(work / WorkFolder::kItemsName / "item/data", "half unpacked");
        if (marker)
            writeFile(work / WorkFolder::kMarkerName, "");
        age(work);
        return work;
    }
    static void age(const fs::path& path)
    {
        const timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW);
    }
    fs::path smallArchive(const std::string& name)
    {
        writeFile(scratch("src") / name, "content");
        const fs::path archive = pack(scratch("src") / name, name + ".zip", "zip");
        writeInfo(name + ".zip", (mScratch / "back" / name).string() + ".zip", "X-Brellow-OriginalSize=7\n");
        return archive;
    }
};

} // namespace

TEST_F(WorkFolders, LeftoversOfBrellowsOwnAreCleanedByTheNextRestoreOrExtractThere)
{
    const fs::path destination = scratch("destination");
    fs::create_directories(destination);
    fs::create_directories(scratch("src"));
    // A work folder in use: its marker is locked.
    auto inUse = WorkFolder::create(destination.string());
    ASSERT_TRUE(inUse);
    age(inUse->path());
    // A work folder of a restore that was killed: its lock went with it.
    std::string killed;
    {
        auto work = WorkFolder::create(destination.string());
        ASSERT_TRUE(work);
        killed = (destination / ".brellow-unpack-KILLED").string();
        fs::rename(work->path(), killed);
    }
    age(killed);
    const fs::path removed = leftover(destination, "AAAAAA");
    // What is not certainly a leftover of Brellow's stays.
    const fs::path fresh = leftover(destination, "BBBBBB");
    ::utimensat(AT_FDCWD, fresh.c_str(), nullptr, 0);
    leftover(destination, "CCCCCC", false);
    leftover(destination, "toolong7");
    const fs::path linkedMarker = leftover(destination, "DDDDDD", false);
    fs::create_symlink(removed / WorkFolder::kMarkerName, linkedMarker / WorkFolder::kMarkerName);
    age(linkedMarker);
    const fs::path target = leftover(scratch("."), "EEEEEE");
    fs::create_symlink(target, destination / ".brellow-unpack-FFFFFF");
    if (::geteuid() == 0) {
        const fs::path others = leftover(destination, "GGGGGG");
        ASSERT_EQ(::lchown(others.c_str(), 4242, 4242), 0);
    }
    auto before = namesIn(destination);
    before.erase(std::remove(before.begin(), before.end(), removed.filename().string()), before.end());
    before.erase(std::remove(before.begin(), before.end(), ".brellow-unpack-KILLED"), before.end());

    StderrCapture log;
    const auto outcome = extractArchiveInto(mRemoval, kSevenZip, smallArchive("x").string(), destination.string());
    ASSERT_TRUE(outcome.ok) << outcome.reason();
    before.push_back("x");
    std::sort(before.begin(), before.end());
    EXPECT_EQ(namesIn(destination), before);
    for (const auto& path : {removed.string(), killed}) {
        EXPECT_NE(
            log.text().find("Removed the work folder " + path + " that an earlier restore or extract left behind"),
            std::string::npos)
            << log.text();
    }
    EXPECT_TRUE(fs::exists(target));

    // A restore cleans its target's folder the same way.
    fs::create_directories(mScratch / "back");
    const fs::path another = leftover(mScratch / "back", "HHHHHH");
    const auto restored = restoreArchive(mRemoval, kSevenZip, smallArchive("y").string());
    ASSERT_TRUE(restored.ok) << restored.reason();
    EXPECT_FALSE(fs::exists(another));
    EXPECT_EQ(namesIn(mScratch / "back"), std::vector<std::string> {"y"});
}

// Run by TheUnpackedItemIsOnDiskBeforeItsArchiveGoes under strace.
TEST_F(WorkFolders, RestoreAndExtractTraced)
{
    if (!std::getenv("BRELLOW_TEST_TRACED"))
        GTEST_SKIP() << "runs only under strace, from TheUnpackedItemIsOnDiskBeforeItsArchiveGoes";
    fs::create_directories(scratch("src"));
    fs::create_directories(scratch("destination"));
    const auto restored = restoreArchive(mRemoval, kSevenZip, smallArchive("durable-restored").string());
    EXPECT_TRUE(restored.ok) << restored.reason();
    const auto extracted = extractArchiveInto(mRemoval, kSevenZip, smallArchive("durable-extracted").string(),
                                              scratch("destination").string());
    EXPECT_TRUE(extracted.ok) << extracted.reason();
}

TEST(Durability, TheUnpackedItemIsOnDiskBeforeItsArchiveGoes)
{
    TempDir dir;
    const std::string trace = (dir / "trace").string();
    ::setenv("BRELLOW_TEST_TRACED", "1", 1);
    const auto status = runToCompletion("/usr/bin/strace",
                                        {"-f", "-qq", "-o", trace, "-e", "trace=syncfs,unlink,unlinkat,renameat2",
                                         fs::read_symlink("/proc/self/exe").string(),
                                         "--gtest_filter=WorkFolders.RestoreAndExtractTraced"},
                                        ChildProcess::Output::Discard);
    ::unsetenv("BRELLOW_TEST_TRACED");
    ASSERT_TRUE(status);
    if (!status->succeeded() && !fs::exists(trace))
        GTEST_SKIP() << "strace cannot trace here";
    ASSERT_TRUE(status->succeeded()) << status->describe();
    std::ifstream lines(trace);
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);)
        calls.push_back(line);
    // For each archive: its item moved into place, then a sync, then the
    // archive's (and its info's) removal.
    for (const std::string name : {"durable-restored", "durable-extracted"}) {
        SCOPED_TRACE(name);
        const auto find = [&](std::size_t from, auto matches) {
            for (std::size_t i = from; i < calls.size(); ++i) {
                if (matches(calls[i]))
                    return i;
            }
            return calls.size();
        };
        const std::size_t placed = find(0, [&](const std::string& call) {
            return call.find("renameat2(") != std::string::npos && call.find("\"" + name + "\"") != std::string::npos &&
                   call.ends_with("= 0");
        });
        const std::size_t synced =
            find(placed, [](const std::string& call) { return call.find("syncfs(") != std::string::npos; });
        const std::size_t removed = find(0, [&](const std::string& call) {
            return call.find("unlink") != std::string::npos && call.find(name + ".zip") != std::string::npos &&
                   call.ends_with("= 0");
        });
        ASSERT_LT(placed, calls.size());
        ASSERT_LT(removed, calls.size());
        EXPECT_LT(placed, synced);
        EXPECT_LT(synced, removed);
    }
}
