#pragma once
// The process's mount table, read again only when it changed: the kernel
// marks /proc/self/mountinfo for poll() at every mount and unmount, so a
// question asked per Trash item costs a stat and a poll instead of a read and
// a parse.

#include "TrashPlatform.h"

#include <optional>
#include <string>

namespace brellow {

// The process's mount table as the kernel gives it (/proc/self/mountinfo).
std::string mountInfoText();

// The first mount point (from this process's mount table) that is path or
// lies below it: removing or packing path would reach into another volume.
std::optional<std::string> mountPointWithin(const std::string& path);

// The one rule of packing and of every removal: path is, or holds, a mount
// point of this process's mount table (a bind mount of the same file system
// included), or a node on another device than the folder holding path. Gives
// that mount point or node, or nothing when path may be packed or removed.
// A caller whose own walk of path already looked for a node on another
// device passes what it found, and path is not walked again.
std::optional<std::string> mountReachedBy(const std::string& path);
std::optional<std::string> mountReachedBy(const std::string& path, const std::optional<std::string>& otherDeviceNode);

} // namespace brellow
