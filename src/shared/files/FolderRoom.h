#pragma once
// How much more a folder's file system can take, for a check before writing
// something big (statvfs on an open folder).

#include <cstdint>
#include <optional>

namespace brellow {

struct FolderRoom {
    std::uint64_t freeBytes = 0;             // what an unprivileged writer may still use
    std::uint64_t blockSize = 1;             // the allocation unit
    std::optional<std::uint64_t> freeInodes; // nothing when the file system has no fixed count
};

// The room left on the file system of the open folder, or nothing when it
// cannot be asked.
std::optional<FolderRoom> roomIn(int folder);

} // namespace brellow
