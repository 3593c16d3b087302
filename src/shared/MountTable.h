#pragma once
// The process's mount table, read again only when it changed: the kernel
// marks /proc/self/mountinfo for poll() at every mount and unmount, so a
// question asked per Trash item costs a stat and a poll instead of a read and
// a parse.

#include "TrashPlatform.h"

#include <optional>
#include <string>

namespace brellow {

// The first mount point that is path or lies below it, if any.
std::optional<std::string> currentMountPointAtOrUnder(const std::string& path);

} // namespace brellow
