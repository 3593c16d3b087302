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

} // namespace brellow
