#pragma once
// Where the user's Trash folders are on a freedesktop.org system. Each function
// takes its input (environment values, the mount table text, a root folder) so
// that the rules can be tested on made-up tables. Nothing here creates a folder.
//
// A "Trash folder" is the files/ folder of a trash directory: the trashed items
// lie directly in it.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brellow::trash {

struct MountEntry {
    std::string mountPoint; // octal escapes (\040 for a blank, ...) decoded
    std::string fsType;
    std::string source; // the mount source, e.g. /dev/sdb1
    unsigned major = 0; // the device numbers of field 3, "major:minor"
    unsigned minor = 0;
};

// Parses /proc/self/mountinfo text; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(const std::string& text);

// The first mount point that is path or lies below it, if any.
std::optional<std::string> mountPointAtOrUnder(const std::vector<MountEntry>& mounts, const std::string& path);

// Pseudo and system-internal file systems and mounts under /dev, /proc, /sys.
bool isSystemInternal(const MountEntry& mount);
// nfs, cifs, sshfs and the other network kinds, and every FUSE kind not known
// to serve a local disk (a hung FUSE server would block every look at it).
bool isNetwork(const MountEntry& mount);

// The mount points of the local volumes, removable media included, in mount
// table order.
std::vector<std::string> localVolumes(const std::string& mountInfoText);

// Trash/files below the user's data folder (xdg::dataHome()) when it exists
// as a folder; nothing for an empty dataHome (no home known).
std::optional<std::string> homeTrashFolder(const std::string& dataHome);

// The user's Trash folder on the volume mounted at top: $top/.Trash/$uid/files
// when $top/.Trash is a real sticky folder owned by root or uid, $uid and its
// files/ are real folders owned by uid and files/ is not writable by others;
// else $top/.Trash-$uid/files when it and its files/ are real folders owned
// by uid. A folder that fails these checks is not used.
std::optional<std::string> volumeTrashFolder(const std::string& top, uid_t uid);

// The Trash folder list: the home Trash, then each local volume's Trash,
// dropping a path that is already listed.
template <typename TrashPathForVolume>
std::vector<std::string> orderedTrashFolders(const std::optional<std::string>& homeTrash,
                                             const std::vector<std::string>& volumes,
                                             TrashPathForVolume&& trashPathForVolume);

} // namespace brellow::trash

#include "TrashPlatform.inl"
