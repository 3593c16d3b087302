#include "FolderRoom.h"

#include <sys/statvfs.h>

namespace brellow {

std::optional<FolderRoom> roomIn(int folder)
{
    struct statvfs info {};
    if (::fstatvfs(folder, &info) != 0)
        return std::nullopt;
    FolderRoom room;
    room.blockSize = info.f_frsize > 0 ? info.f_frsize : 1;
    room.freeBytes = static_cast<std::uint64_t>(info.f_bavail) * room.blockSize;
    // btrfs and others report no inode count: they make inodes as needed.
    if (info.f_files > 0)
        room.freeInodes = info.f_favail;
    return room;
}

} // namespace brellow
