#pragma once
// Where overwriting a file cannot reach its old data: on a copy-on-write file
// system (new data goes to new blocks) and on a device that is not rotational
// (an SSD, a USB stick or an SD card remaps its blocks). The settings window
// says so next to "Delete securely". Plain C++; reads statfs and sysfs, so it
// runs off the main thread.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace brellow::storage {

// What is known of the storage under a folder.
struct Medium {
    std::string fileSystem;         // "btrfs", "zfs", "xfs", "ext4", ... or "" when unknown
    std::optional<bool> rotational; // of the block device, when known
};

// btrfs, ZFS, bcachefs, and XFS (made with reflink by default): a file's
// blocks may be shared or written anew elsewhere.
bool isCopyOnWrite(std::string_view fileSystem);

// Why overwriting cannot reach the old data on this medium, or nothing; in
// the user's language, as overwriteNote.
std::optional<std::string> overwriteLimit(const Medium& medium);

// The file system type of the mount holding path, by its statfs magic; ""
// when unknown or unreadable.
std::string fileSystemType(const std::string& path);

// Whether the block device is rotational: sysfsRoot/dev/block/MAJ:MIN/queue/
// rotational, or its whole disk's for a partition. Nothing when the device
// has no such entry (a virtual file system, a network share).
std::optional<bool> isRotational(dev_t device, const std::string& sysfsRoot = "/sys");

Medium mediumOf(const std::string& folder, const std::string& sysfsRoot = "/sys");

// One line for the window about the given Trash folders, in the user's
// language; "" when overwriting reaches the old data in all of them.
std::string overwriteNote(const std::vector<std::string>& folders, const std::string& sysfsRoot = "/sys");

} // namespace brellow::storage
