/*
 * Checks how Trash folders are found, from the raw mount table up to the list of archives. The
 * first tests feed fixed text to the mount table parser and its filters, which leave the local
 * volumes. The next ones check how the Trash folders of those volumes are ordered and which folder
 * on a single volume is accepted, using small trees in temporary folders. The last test runs the
 * whole discovery with the environment pointed at such a tree, while the machine's real volumes
 * still take part. Lookups must only read, so several tests compare snapshots of the tree.
 */
#include "TrashDiscovery.h"
#include "TrashPlatform.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace brellow::trash;
using brellow::test::ScopedEnv;
using brellow::test::TempDir;
using brellow::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Every entry below root with its type and mode, links not followed.
std::set<std::string> snapshot(const fs::path& root)
{
    // A set makes the comparison independent of listing order. The mode holds the file type as
    // well as the permission bits, so a folder replaced by a link shows up too.
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        entries.insert(entry.path().string() + " " + std::to_string(status.st_mode));
    }
    return entries;
}

// --- the mount table ---

constexpr const char* kMountTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
    "24 22 0:22 / /sys rw shared:6 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw shared:2 - devtmpfs udev rw,size=100k\n"
    "26 22 0:30 / /run rw shared:3 - tmpfs tmpfs rw\n"
    "27 26 8:17 / /media/me/My\\040Disk rw,nosuid shared:40 - vfat /dev/sdb1 rw\n"
    "28 22 0:40 / /mnt/share rw shared:41 - nfs4 server:/export rw\n"
    "29 22 0:41 / /home/me/remote rw shared:42 - fuse.sshfs me@host: rw\n"
    "30 22 8:33 / /mnt/usb rw shared:43 - ext4 /dev/sdc1 rw\n"
    "31 22 8:2 / /data\\011tab\\012nl\\134bs rw - ext4 /dev/sda2 rw\n"
    "32 24 0:50 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw\n"
    "this line is not a mount\n"
    "33 22 x:y / /bad rw - ext4 /dev/sdz rw\n"
    "34 22 8:3 / /noseparator rw shared:1 ext4 /dev/sda3 rw\n"
    "35 22 7:0 / /snap/core/1 ro shared:7 - squashfs /dev/loop0 ro\n"
    "36 22 8:48 / /mnt/stick rw shared:8 master:2 - exfat /dev/sdd rw\n"
    "37 22 0:60 / /mnt/btrfs rw - btrfs /dev/sde2 rw\n"
    "38 22 8:4 /sub /srv\\040a rw - ext4 /dev/sda4"; // no super options, no final newline

TEST(MountInfo, ParsesFieldsAndDecodesEscapes)
{
    // The table has 18 lines. Dropped are the one without fields, the one with the device "x:y"
    // and the one lacking the lone "-" before the file system type.
    std::vector<MountEntry> entries = parseMountInfo(kMountTable);
    // The three malformed lines are dropped.
    ASSERT_EQ(entries.size(), 15u);

    // Index 5 is the line with id 27. Its "\040" is an octal escape for a space, and its device
    // field 8:17 is split into the two numbers.
    const MountEntry& disk = entries[5];
    EXPECT_EQ(disk.mountPoint, "/media/me/My Disk");
    EXPECT_EQ(disk.fsType, "vfat");
    EXPECT_EQ(disk.source, "/dev/sdb1");
    EXPECT_EQ(disk.major, 8u);
    EXPECT_EQ(disk.minor, 17u);

    // Octal 011, 012 and 134 are tab, newline and backslash. An escape takes exactly three digits,
    // so the "bs" after the last one is plain text.
    EXPECT_EQ(entries[9].mountPoint, "/data\ttab\nnl\\bs");
    // The number of optional fields varies: the line for /srv has none, most others one, this one
    // two. The type therefore has to be looked up after the lone "-", not at a fixed position.
    EXPECT_EQ(entries[12].fsType, "exfat");      // two optional fields
    EXPECT_EQ(entries[14].mountPoint, "/srv a"); // the mount point, not the root field
    // The table's last line ends right after the source, so neither super options nor a final
    // newline may be required.
    EXPECT_EQ(entries[14].source, "/dev/sda4");

    for (const MountEntry& entry : entries)
        EXPECT_NE(entry.mountPoint, "/bad");
}

TEST(MountInfo, ClassifiesFileSystems)
{
    struct Case {
        const char* mountPoint;
        const char* fsType;
        bool system;
        bool network;
    };
    // Both answers are checked for every row. A volume is internal by its type (proc, overlay) or
    // by its place (ext4 at /dev), and a place matches only at a folder boundary, so /device is
    // not below /dev.
    const Case cases[] = {
        {"/", "ext4", false, false},
        {"/proc", "proc", true, false},
        {"/run/user/1000", "tmpfs", true, false},
        {"/var/lib/docker/x", "overlay", true, false},
        {"/snap/core/1", "squashfs", true, false},
        {"/dev", "ext4", true, false},          // the root itself
        {"/sys/kernel/x", "ext4", true, false}, // anything below
        {"/device", "ext4", false, false},      // a mere name prefix
        {"/proceedings", "xfs", false, false},
        {"/mnt/share", "nfs", false, true},
        {"/mnt/share", "nfs4", false, true},
        {"/mnt/win", "cifs", false, true},
        {"/mnt/win", "smb3", false, true},
        {"/home/me/remote", "fuse.sshfs", false, true},
        {"/home/me/cloud", "fuse.rclone", false, true},
        // FUSE kinds not known to be local may hang on a network: left out.
        {"/home/me/unknown", "fuse.somethingnew", false, true},
        {"/home/me/bare", "fuse", false, true},
        {"/mnt/ntfs", "fuse.ntfs-3g", false, false},
        {"/media/me/stick", "fuse.exfat", false, false},
        {"/media/me/disk", "fuseblk", false, false},
        {"/home/me/vault", "fuse.gocryptfs", false, false},
    };
    for (const Case& c : cases) {
        // The source and device numbers are the same in every row, so the differences in the
        // answers can come only from the mount point and the type.
        MountEntry entry {c.mountPoint, c.fsType, "src", 8, 1};
        EXPECT_EQ(isSystemInternal(entry), c.system) << c.mountPoint << " " << c.fsType;
        EXPECT_EQ(isNetwork(entry), c.network) << c.mountPoint << " " << c.fsType;
    }
}

TEST(MountInfo, LocalVolumesInTableOrder)
{
    // Of the 15 valid entries 8 fall away: proc, sysfs, devtmpfs, tmpfs, cgroup2 and squashfs as
    // internal, nfs4 and fuse.sshfs as network. The other 7 keep the order of the table.
    const std::vector<std::string> local = {"/",          "/media/me/My Disk", "/mnt/usb", "/data\ttab\nnl\\bs",
                                            "/mnt/stick", "/mnt/btrfs",        "/srv a"};
    EXPECT_EQ(localVolumes(kMountTable), local);
}

// --- the Trash folder list ---

TEST(OrderedTrashFolders, HomeFirstThenTheVolumesWithoutDuplicates)
{
    const std::string home = "/home/me/.local/share/Trash/files";
    // Stands in for the disk: each mount point with the Trash folder a lookup would find there, or
    // none.
    const std::map<std::string, std::optional<std::string>> trashOf = {
        {"/", home}, // the start-up volume's Trash is the home Trash
        {"/mnt/data", "/mnt/data/.Trash-1000/files"},
        {"/mnt/bind", "/mnt/data/.Trash-1000/files"}, // a second mount of the same volume
        {"/mnt/none", std::nullopt},
        {"/media/usb", "/media/usb/.Trash-1000/files"},
    };
    // at() throws for an unlisted mount point, so a lookup of anything but the given volumes fails
    // the test.
    auto lookUp = [&](const std::string& top) { return trashOf.at(top); };
    // "/" leads to the home Trash again and /mnt/bind to the folder of /mnt/data, so five volumes
    // and the home Trash come down to three folders. The first mention keeps its place.
    std::vector<std::string> volumes = {"/", "/media/usb", "/mnt/data", "/mnt/none", "/mnt/bind"};

    const std::vector<std::string> expected = {home, "/media/usb/.Trash-1000/files", "/mnt/data/.Trash-1000/files"};
    EXPECT_EQ(orderedTrashFolders(home, volumes, lookUp), expected);

    // Without a home Trash the list starts with the volumes; the start-up
    // volume's Trash then takes the first place.
    EXPECT_EQ(orderedTrashFolders(std::nullopt, volumes, lookUp), expected);

    // With "/" gone as well, nothing leads to the home Trash, and the first volume in the list
    // comes first.
    volumes.erase(volumes.begin());
    EXPECT_EQ(orderedTrashFolders(std::nullopt, volumes, lookUp).front(), "/media/usb/.Trash-1000/files");
}

// --- a volume's Trash ---

TEST(VolumeTrashFolder, FollowsTheRulesAndCreatesNothing)
{
    const uid_t uid = ::getuid();
    const std::string id = std::to_string(uid);
    // Builds a complete Trash owned by the test's user. The "files" folder is what a lookup
    // returns, so a Trash without it does not count.
    auto makeTrash = [](const fs::path& trashDirectory) { fs::create_directories(trashDirectory / "files"); };
    // The mode is set by chmod after creation because the umask would take bits away from a new
    // folder. 01777 is open to all with the sticky bit, 0777 the same without it.
    auto makeShared = [](const fs::path& shared, bool sticky) {
        fs::create_directory(shared);
        ::chmod(shared.c_str(), sticky ? 01777 : 0777);
    };

    // Each case fills an empty folder that plays the mount point. The result is relative to it,
    // and no value means that no Trash may be found.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        std::optional<std::string> expected; // relative to top
    };
    const std::vector<Case> cases = {
        {"nothing there", [](const fs::path&) {}, std::nullopt},
        {"sticky .Trash",
         [&](const fs::path& top) {
             // Both kinds of Trash are there and valid, so this case also settles which one is
             // preferred: the shared .Trash.
             makeShared(top / ".Trash", true);
             makeTrash(top / ".Trash" / id);
             makeTrash(top / (".Trash-" + id));
         },
         ".Trash/" + id + "/files"},
        {".Trash not sticky falls back",
         [&](const fs::path& top) {
             // Differs from the case before only in the sticky bit, so that bit alone moves the
             // result to .Trash-uid.
             makeShared(top / ".Trash", false);
             makeTrash(top / ".Trash" / id);
             makeTrash(top / (".Trash-" + id));
         },
         ".Trash-" + id + "/files"},
        {".Trash not sticky, no fallback",
         [&](const fs::path& top) {
             // The user's folder below .Trash is complete, yet without the sticky bit it is no
             // last resort either.
             makeShared(top / ".Trash", false);
             makeTrash(top / ".Trash" / id);
         },
         std::nullopt},
        {"sticky .Trash without the user's files/",
         [&](const fs::path& top) {
             makeShared(top / ".Trash", true);
             // The user's folder exists but has no "files" in it. The lookup must neither create
             // it nor give up, but go on to .Trash-uid.
             fs::create_directory(top / ".Trash" / id);
             makeTrash(top / (".Trash-" + id));
         },
         ".Trash-" + id + "/files"},
        {".Trash a link to a sticky folder",
         [&](const fs::path& top) {
             // The folder behind the link would pass every other check, and there is no .Trash-uid
             // to fall back on, so the empty result is due to the link alone.
             makeShared(top / "elsewhere", true);
             makeTrash(top / "elsewhere" / id);
             fs::create_directory_symlink("elsewhere", top / ".Trash");
         },
         std::nullopt},
        {"user's folder in .Trash a link",
         [&](const fs::path& top) {
             makeShared(top / ".Trash", true);
             makeTrash(top / "mine");
             // The target is resolved from inside .Trash, so "../mine" is the complete Trash made
             // one line earlier.
             fs::create_directory_symlink("../mine", top / ".Trash" / id);
         },
         std::nullopt},
        {".Trash-uid a link",
         [&](const fs::path& top) {
             makeTrash(top / "mine");
             fs::create_directory_symlink("mine", top / (".Trash-" + id));
         },
         std::nullopt},
        {"files/ a link",
         [&](const fs::path& top) {
             fs::create_directories(top / "real");
             fs::create_directory(top / (".Trash-" + id));
             // Leads from .Trash-uid to a real, empty folder. The last step of the path is held to
             // the same rule about links as the ones before it.
             fs::create_directory_symlink("../real", top / (".Trash-" + id) / "files");
         },
         std::nullopt},
        {"files/ a plain file",
         [&](const fs::path& top) {
             fs::create_directory(top / (".Trash-" + id));
             // The name is right but it is not a folder, so existence alone is not enough.
             writeFile(top / (".Trash-" + id) / "files", "");
         },
         std::nullopt},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top;
        c.setUp(top.path());
        // Taken after the set-up, so any difference later comes from the lookups.
        const std::set<std::string> before = snapshot(top.path());

        std::optional<std::string> found = volumeTrashFolder(top.path().string(), uid);
        if (c.expected)
            EXPECT_EQ(found, (top.path() / *c.expected).string());
        else
            EXPECT_EQ(found, std::nullopt);
        // A trailing slash on the mount point changes nothing.
        EXPECT_EQ(volumeTrashFolder(top.path().string() + "/", uid), found);
        // Compared after both lookups, so neither may have created a missing folder or changed a
        // mode.
        EXPECT_EQ(snapshot(top.path()), before);
    }
}

TEST(VolumeTrashFolder, TrashDirectoryMustBeOwnedByTheUser)
{
    // The folders belong to the test's user, so for another uid they are not his.
    TempDir top;
    // Any uid but our own will do. The folder name matches this uid, so only the owner check can
    // turn it down.
    const uid_t other = ::getuid() + 1;
    fs::create_directories(top.path() / (".Trash-" + std::to_string(other)) / "files");
    EXPECT_EQ(volumeTrashFolder(top.path().string(), other), std::nullopt);
}

// Owners and modes, as root can set them: U is the user, O another user. A
// folder that another user could swap or fill is not used; a FAT-like volume
// (everything the user's, no sticky bit, all writable) still works.
TEST(VolumeTrashFolder, OwnersAndModesDecide)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving folders other owners needs root";
    // chown takes plain numbers, so no accounts with these ids need to exist.
    constexpr uid_t U = 4242;
    constexpr uid_t O = 4343;
    const std::string id = std::to_string(U);

    // A parent is listed before its children; otherwise create_directories would make the parent
    // first, with root as owner and a default mode.
    struct Folder {
        std::string path; // relative to top
        uid_t owner;
        mode_t mode;
    };
    struct Case {
        const char* name;
        std::vector<Folder> folders;
        std::optional<std::string> expected;
    };
    const std::string shared = ".Trash/" + id + "/files";
    const std::string own = ".Trash-" + id + "/files";
    // A faultless .Trash-uid. Added to a case, it makes a refused .Trash visible as a move to this
    // folder, where an empty result could have other causes.
    const std::vector<Folder> fallback = {{".Trash-" + id, U, 0700}, {own, U, 0700}};
    auto with = [&](std::vector<Folder> folders) {
        folders.insert(folders.end(), fallback.begin(), fallback.end());
        return folders;
    };
    // Each refusal changes one folder of an otherwise good layout. In the FAT-like case .Trash is
    // passed over for want of the sticky bit, and .Trash-uid is accepted although everything in it
    // has mode 0777.
    const std::vector<Case> cases = {
        {"root's sticky .Trash", with({{".Trash", 0, 01777}, {".Trash/" + id, U, 0700}, {shared, U, 0700}}), shared},
        {"the user's own sticky .Trash", {{".Trash", U, 01777}, {".Trash/" + id, U, 0755}, {shared, U, 0755}}, shared},
        {".Trash of another user", with({{".Trash", O, 01777}, {".Trash/" + id, U, 0700}, {shared, U, 0700}}), own},
        {"$uid of another user", with({{".Trash", 0, 01777}, {".Trash/" + id, O, 0777}, {shared, U, 0700}}), own},
        {"files/ of another user", with({{".Trash", 0, 01777}, {".Trash/" + id, U, 0700}, {shared, O, 0700}}), own},
        {"files/ writable by others", with({{".Trash", 0, 01777}, {".Trash/" + id, U, 0700}, {shared, U, 0777}}), own},
        {".Trash-$uid of another user", {{".Trash-" + id, O, 0700}, {own, U, 0700}}, std::nullopt},
        {".Trash-$uid/files of another user", {{".Trash-" + id, U, 0700}, {own, O, 0700}}, std::nullopt},
        {"FAT-like: all the user's, nothing sticky",
         {{".Trash", U, 0777}, {".Trash/" + id, U, 0777}, {shared, U, 0777}, {".Trash-" + id, U, 0777}, {own, U, 0777}},
         own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir top; // stands for the mount point
        for (const Folder& folder : c.folders) {
            // chmod sets the exact mode whatever the umask. The tight modes do not stop the next
            // folder from being made below, since root is not bound by them.
            const fs::path path = top.path() / folder.path;
            fs::create_directories(path);
            ASSERT_EQ(::chown(path.c_str(), folder.owner, folder.owner), 0);
            ASSERT_EQ(::chmod(path.c_str(), folder.mode), 0);
        }
        const std::optional<std::string> found = volumeTrashFolder(top.path().string(), U);
        if (c.expected)
            EXPECT_EQ(found, (top.path() / *c.expected).string());
        else
            EXPECT_EQ(found, std::nullopt);
    }
}

// --- the home Trash ---

TEST(HomeTrashFolder, BelowTheDataFolder)
{
    // Which data folder counts (XDG_DATA_HOME or ~/.local/share) is the
    // folder rule's, tested with it.
    TempDir temp;
    const fs::path data = temp.path() / "data";
    fs::create_directories(data / "Trash/files");
    // Built without a doubled slash, so the second check below shows that a trailing slash on the
    // data folder does not reach the result.
    const std::string dataTrash = (data / "Trash/files").string();

    EXPECT_EQ(homeTrashFolder(data.string()), dataTrash);
    EXPECT_EQ(homeTrashFolder(data.string() + "/"), dataTrash);
    EXPECT_EQ(homeTrashFolder(""), std::nullopt);
}

TEST(HomeTrashFolder, MissingGivesNothingAndCreatesNothing)
{
    TempDir temp;
    const fs::path data = temp.path() / "data";
    const fs::path home = temp.path() / "home";
    fs::create_directories(data);
    // A complete Trash in the usual place, so a lookup that fell back to it when the given data
    // folder has none would be caught.
    fs::create_directories(home / ".local/share/Trash/files");
    const std::set<std::string> before = snapshot(temp.path());

    // A data folder without a Trash has none, even when another has one.
    EXPECT_EQ(homeTrashFolder(data.string()), std::nullopt);
    // Removes only "files" and leaves the Trash folder around it, which is then not enough to
    // count as a Trash.
    fs::remove_all(home / ".local/share/Trash/files");
    // The tree has just been changed on purpose, so the lookup that follows needs a new state to
    // be compared with.
    const std::set<std::string> emptied = snapshot(temp.path());
    EXPECT_EQ(homeTrashFolder((home / ".local/share").string()), std::nullopt);
    EXPECT_EQ(snapshot(temp.path()), emptied);
    // Shows that a snapshot does notice a single missing folder, without which the equality above
    // would prove little.
    EXPECT_NE(before, emptied);
}

// --- discovery ---

TEST(TrashDiscovery, FindsArchivesOfTheHomeTrash)
{
    TempDir temp;
    const fs::path trash = temp.path() / "data/Trash/files";
    // Which names are archives' is tested with isArchiveName; here a folder
    // with the extension counts too and other entries are left out.
    fs::create_directories(trash / "e.zip");
    fs::create_directories(trash / "plain-folder");
    // "C.ZIP" and "g" are the entries to be left out along with plain-folder; the upper-case
    // extension does not count.
    for (const char* name : {"a.zip", "b.7z", "C.ZIP", "g"})
        writeFile(trash / name, "x");
    // HOME points into the temporary folder too, so the real home folder of whoever runs the test
    // stays out of it. Both variables are declared after temp and so are destroyed before it.
    ScopedEnv xdg("XDG_DATA_HOME", (temp.path() / "data").string());
    ScopedEnv home("HOME", (temp.path() / "home").string());

    const std::vector<std::string> folders = brellow::findTrashFolders();
    // Has to stop the test, since front() on an empty list is undefined.
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), trash.string());
    // A set drops duplicates, so equal sizes mean that no folder is listed twice.
    EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), folders.size());

    std::vector<std::string> expected;
    // The order in which a folder is listed is unspecified, so the expected list is read from the
    // folder itself instead of being written down sorted.
    for (const auto& entry : fs::directory_iterator(trash)) {
        const std::string name = entry.path().filename().string();
        if (name == "a.zip" || name == "b.7z" || name == "e.zip")
            expected.push_back((trash / name).string());
    }
    const std::vector<std::string> archives = brellow::findAllCompactedTrash();
    // The machine's own volumes may hold Trash folders of this user too; the
    // home Trash's archives come first, in listing order.
    const std::string prefix = trash.string() + "/";
    // Finds the first path outside the home Trash. rfind with position 0 can match only at the
    // start, so it works as a "begins with" test.
    auto outside = std::find_if(archives.begin(), archives.end(),
                                [&](const std::string& path) { return path.rfind(prefix, 0) != 0; });
    // The part before that point must be the home archives in full and in order; the check after
    // it makes sure that none turns up again among the other volumes' archives.
    EXPECT_EQ(std::vector<std::string>(archives.begin(), outside), expected);
    EXPECT_TRUE(
        std::none_of(outside, archives.end(), [&](const std::string& path) { return path.rfind(prefix, 0) == 0; }));
}

} // namespace
