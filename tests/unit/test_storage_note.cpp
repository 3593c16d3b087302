// Where overwriting cannot reach the old data: by file system kind, and by
// the rotational flag of the device in a fake sysfs.

#include "StorageNote.h"
#include "UnitSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace brellow;
using namespace brellow::storage;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders too, so one call builds a device's folder in the fake sysfs. A second
// call on the same file replaces the flag.
void writeFlag(const fs::path& file, const char* flag)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << flag << "\n";
}

} // namespace

TEST(StorageNote, ByFileSystemKindAndRotation)
{
    const std::string cow = "a copy-on-write file system";
    const std::string flash = "a device that is not rotational (SSD, USB stick, SD card)";
    struct Case {
        const char* fileSystem;
        std::optional<bool> rotational;
        std::optional<std::string> expected;
    };
    // Copy-on-write counts whatever the rotation says: btrfs is limited even on a spinning disk,
    // and bcachefs on flash gets the file system text. For other kinds only a definite false gives
    // a text; an unknown rotation gives none.
    const Case cases[] = {
        {"btrfs", true, cow + " (btrfs)"},    {"zfs", std::nullopt, cow + " (zfs)"},
        {"xfs", true, cow + " (xfs)"},        {"bcachefs", false, cow + " (bcachefs)"},
        {"ext4", true, std::nullopt},         {"ext4", false, flash},
        {"ext4", std::nullopt, std::nullopt}, {"vfat", false, flash},
        {"", std::nullopt, std::nullopt},     {"tmpfs", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overwriteLimit({c.fileSystem, c.rotational}), c.expected)
            << c.fileSystem << " " << c.rotational.value_or(-1);
}

TEST(StorageNote, RotationIsReadFromTheDiskOfAPartition)
{
    const test::TempDir sysfs;
    // A disk (8:0) with a partition (8:1), linked as the kernel does; a
    // second disk (8:16) that spins; a device without a queue (0:42).
    writeFlag(sysfs / "devices/sda/queue/rotational", "0");
    // Creates sda1 without a queue folder of its own, so the flag for 8:1 can only come from the
    // disk's folder above it.
    writeFlag(sysfs / "devices/sda/sda1/partition", "1");
    writeFlag(sysfs / "devices/sdb/queue/rotational", "1");
    fs::create_directories(sysfs / "dev/block");
    // The target is relative to dev/block, so "../../" leads back to the root of the fake sysfs.
    fs::create_directory_symlink("../../devices/sda", sysfs / "dev/block/8:0");
    fs::create_directory_symlink("../../devices/sda/sda1", sysfs / "dev/block/8:1");
    fs::create_directory_symlink("../../devices/sdb", sysfs / "dev/block/8:16");
    EXPECT_EQ(isRotational(makedev(8, 0), sysfs.str()), false);
    EXPECT_EQ(isRotational(makedev(8, 1), sysfs.str()), false);
    EXPECT_EQ(isRotational(makedev(8, 16), sysfs.str()), true);
    // Unknown must stay apart from false, which would be taken for flash.
    EXPECT_EQ(isRotational(makedev(0, 42), sysfs.str()), std::nullopt);
}

TEST(StorageNote, TheNoteNamesTheFoldersOnLimitedStorage)
{
    const test::TempDir sysfs;
    const test::TempDir home;
    const fs::path trash = home / "Trash";
    fs::create_directories(trash);
    struct stat info {};
    ASSERT_EQ(::stat(trash.c_str(), &info), 0);
    // Uses the real device number of the Trash: on device 8:1 the flag goes to
    // dev/block/8:1/queue/rotational.
    const fs::path queue = sysfs / ("dev/block/" + std::to_string(major(info.st_dev)) + ":" +
                                    std::to_string(minor(info.st_dev)) + "/queue/rotational");
    // This machine's own file system decides whether there is a note anyway.
    const bool copyOnWrite = isCopyOnWrite(fileSystemType(trash));

    writeFlag(queue, "1");
    // On a spinning disk only copy-on-write can be a reason for a note.
    EXPECT_EQ(overwriteNote({trash.string()}, sysfs.str()).empty(), !copyOnWrite);
    writeFlag(queue, "0");
    const std::string one = overwriteNote({trash.string()}, sysfs.str());
    EXPECT_TRUE(one.starts_with("Overwriting cannot reach the old data: the Trash lies on a ")) << one;
    // One folder is called "the Trash"; with more, their paths are given and joined by "; ".
    // Naming the same folder twice is enough to get the longer form.
    const std::string two = overwriteNote({trash.string(), trash.string()}, sysfs.str());
    EXPECT_TRUE(two.starts_with("Overwriting cannot reach the old data in " + trash.string() + ", on a ")) << two;
    EXPECT_NE(two.find("; " + trash.string() + ", on a "), std::string::npos) << two;
}
