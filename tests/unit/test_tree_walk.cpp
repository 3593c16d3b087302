// The walk over an entry's tree that the snapshots, the sizes and the
// compressed-content check share: what a walk with descriptors and a shared
// name buffer could get wrong.

#include "EntrySnapshot.h"
#include "MountTable.h"
#include "PrivateMount.h"
#include "TreeSize.h"
#include "TreeWalk.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// One tree for the walk: make builds it, the numbers and names say what a snapshot and a
// measurement must find, and change then alters something for a second snapshot.
struct WalkCase {
    const char* name;
    std::function<void(const fs::path& entry, const fs::path& outside)> make;
    // Counts the entry itself as well as everything below it.
    std::size_t nodes;
    std::uint64_t snapshotBytes; // files and links
    std::uint64_t measuredBytes; // regular files only
    std::string firstInside;     // below the entry; "" for none
    std::string specialFile;     // below the entry; "" for none
    std::function<void(const fs::path& entry, const fs::path& outside)> change;
    // Whether the second snapshot must differ from the first. It is false when the change happens
    // outside the entry's tree.
    bool changeSeen;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WalkCase. Without it, the parameter would be printed as raw bytes.
void PrintTo(const WalkCase& walkCase, std::ostream* out)
{
    *out << walkCase.name;
}

// Each level adds ten bytes to the path, a slash and nine characters, so the deepest folder lies
// 3000 bytes below the entry. That stays under Linux's 4096-byte path limit, which the calls
// taking a full path here depend on; a much larger depth would break them.
constexpr int kDepth = 300;

std::string level(int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "level-%03d", i);
    return name;
}

fs::path deepFolder(const fs::path& entry)
{
    fs::path folder = entry;
    for (int i = 0; i < kDepth; ++i)
        folder /= level(i);
    return folder;
}

// The expected values follow from the trees. The deep one has the entry, 300 folders and a file of
// 5 bytes. The odd names are six files of 2 bytes and a FIFO, so 8 nodes with the entry and 12
// bytes. The link counts 17 bytes in the snapshot, the length of its target text, but 0 in the
// measurement, which takes regular files only.
const std::vector<WalkCase>& walkCases()
{
    static const std::vector<WalkCase> cases {
        {"deep tree",
         [](const fs::path& entry, const fs::path&) {
             fs::create_directories(deepFolder(entry));
             writeText(deepFolder(entry) / "bottom", "12345");
         },
         1 + kDepth + 1, 5, 5, level(0), "",
         [](const fs::path& entry, const fs::path&) { writeText(deepFolder(entry) / "bottom", "123456"); }, true},
        {"names with odd bytes",
         [](const fs::path& entry, const fs::path&) {
             fs::create_directory(entry);
             for (const char* name : {"b\nnew line", "\xff\xfe", "a\\back", "-dash", " space", "z"})
                 writeText(entry / name, "xy");
             // The literal is split because a hex escape takes every hex digit that follows: in
             // one piece, the "f" of "fifo" would be read as part of it. The byte 1 sorts before
             // the other names, which makes the FIFO the first one inside.
             ASSERT_EQ(::mkfifo((entry / "\x01"
                                         "fifo")
                                    .c_str(),
                                0600),
                       0);
         },
         8, 12, 12,
         "\x01"
         "fifo",
         "\x01"
         "fifo",
         [](const fs::path& entry, const fs::path&) { fs::rename(entry / "\xff\xfe", entry / "\xff\xfd"); }, true},
        {"a link to a folder, not followed",
         [](const fs::path& entry, const fs::path& outside) {
             fs::create_directories(outside / "target");
             writeText(outside / "target/file", "0123456789");
             fs::create_directory(entry);
             // Relative, so that its length does not depend on the temporary folder's name.
             fs::create_directory_symlink("../outside/target", entry / "link");
         },
         2, std::string("../outside/target").size(), 0, "link", "",
         [](const fs::path&, const fs::path& outside) { writeText(outside / "target/more", "abc"); }, false},
    };
    return cases;
}

class TreeWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TreeWalk, SnapshotAndSizeSeeTheWholeTreeAndOnlyIt)
{
    const WalkCase& walkCase = GetParam();
    TempDir top;
    const fs::path entry = top / "entry";
    const fs::path outside = top / "outside";
    fs::create_directory(outside);
    walkCase.make(entry, outside);
    // A failed ASSERT inside make only leaves that lambda, so the test has to stop here itself
    // instead of checking a half-built tree.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    const EntrySnapshot before = snapshotEntry(entry.string());
    EXPECT_TRUE(before.exists);
    EXPECT_EQ(before.nodes, walkCase.nodes);
    EXPECT_EQ(before.apparentSize, walkCase.snapshotBytes);
    EXPECT_EQ(measureTree(entry.string()).apparent, walkCase.measuredBytes);
    // Turns a name from the table into the full path a snapshot reports, and the empty string into
    // "none".
    const auto below = [&](const std::string& name) {
        return name.empty() ? std::nullopt : std::optional<std::string>((entry / name).string());
    };
    EXPECT_EQ(before.firstInside, below(walkCase.firstInside));
    EXPECT_EQ(before.specialFile, below(walkCase.specialFile));
    EXPECT_EQ(before.otherFileSystem, std::nullopt);
    EXPECT_TRUE(snapshotEntry(entry.string()).sameAs(before)) << "a second look at an unchanged tree";

    walkCase.change(entry, outside);
    // Renaming one file leaves the node count and the sizes as they were and must still be
    // noticed, whereas a new file behind the link must not be.
    EXPECT_EQ(!snapshotEntry(entry.string()).sameAs(before), walkCase.changeSeen);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "deep tree" becomes
// "deep_tree". The names must also stay distinct after the replacement. The cast is needed because
// isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Cases, TreeWalk, ::testing::ValuesIn(walkCases()), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Removes what it is told to as the walk reaches a node, and notes what the
// walk hands over.
class VanishingVisitor : public TreeVisitor {
public:
    // Has to be set before the walk starts: visit calls it unconditionally, and an empty
    // std::function throws.
    std::function<void(const TreeNode&)> onVisit;
    std::vector<std::string> visited;
    std::vector<std::pair<std::string, Failure>> failed;

    bool visit(const TreeNode& node) override
    {
        // Noted before onVisit runs, so a node that onVisit removes still counts as visited.
        visited.push_back(node.path());
        onVisit(node);
        return true;
    }
    void unreadable(const TreeNode& node, Failure failure, int error) override
    {
        // The test causes failures only by removing things, so any other error would be a real
        // problem.
        EXPECT_EQ(error, ENOENT);
        failed.push_back({node.path(), failure});
    }
};

TEST(TreeWalkVanishing, WhatVanishesMidWalkIsReportedAndTheWalkGoesOn)
{
    TempDir top;
    const fs::path entry = top / "entry";
    fs::create_directories(entry / "c");
    for (const char* name : {"a", "b", "d"})
        writeText(entry / name, name);

    VanishingVisitor visitor;
    visitor.onVisit = [&](const TreeNode& node) {
        // The walk already knows the name "b" when it reaches "a", so the removal shows up as a
        // failed lstat. "b" is then reported as unreadable and never visited.
        if (node.name == "a")
            fs::remove(entry / "b"); // gone before its lstat
        // "c" is empty, so fs::remove can delete it. Its lstat has already succeeded, so it is
        // visited first and then reported again when opening it fails.
        if (node.name == "c")
            fs::remove(entry / "c"); // gone between its lstat and its opening
    };
    // The walk starts from this folder's descriptor, which get() only lends, so the holder has to
    // outlive the walk.
    const UniqueFd holder = openFolderHolding(entry.string());
    ASSERT_TRUE(holder);
    walkTreeAt(holder.get(), entry.string(), visitor);

    const std::string at = entry.string() + "/";
    // The entry comes first and its contents follow in name order. "d" shows that the walk went on
    // after both failures.
    EXPECT_EQ(visitor.visited, (std::vector<std::string> {entry.string(), at + "a", at + "c", at + "d"}));
    EXPECT_EQ(visitor.failed, (std::vector<std::pair<std::string, TreeVisitor::Failure>> {
                                  {at + "b", TreeVisitor::Failure::Stat}, {at + "c", TreeVisitor::Failure::Open}}));

    fs::remove_all(entry);
    // An entry that is gone altogether is an ordinary answer: a snapshot that says so, and a size
    // of 0.
    EXPECT_FALSE(snapshotEntry(entry.string()).exists);
    EXPECT_EQ(measureTree(entry.string()).apparent, 0u);
}

// The mount table is read again only when the kernel says it changed, or
// when the process entered another mount namespace.
TEST(MountTable, MountsAndUnmountsAfterTheFirstQuestionAreSeen)
{
    TempDir top;
    const std::string folder = (top / "mnt").string();
    fs::create_directory(folder);
    // Asked before anything is mounted, so the mount table has been read once and the later
    // answers cannot come from a first reading.
    EXPECT_EQ(mountPointWithin(top.str()), std::nullopt);
    // Private mounts are not permitted everywhere, so a refusal skips the test instead of failing
    // it.
    if (const auto why = mountPrivately("tmpfs", "tmpfs", folder))
        GTEST_SKIP() << "no private mount namespace: " << *why;
    EXPECT_EQ(mountPointWithin(top.str()), folder);
    unmountPrivately(folder);
    EXPECT_EQ(mountPointWithin(top.str()), std::nullopt);
    // Binding the folder onto itself keeps the same device number, so comparing devices could not
    // reveal this mount; the mount table does.
    ASSERT_EQ(mountPrivately("bind", (top / "mnt").string(), folder), std::nullopt);
    EXPECT_EQ(mountPointWithin(top.str()), folder) << "a bind mount of the same file system";
    // Unmounted before the temporary folder goes away, because a folder in use as a mount point
    // cannot be removed in this namespace.
    unmountPrivately(folder);
}

} // namespace
