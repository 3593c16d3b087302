#pragma once
// The one test for special files: FIFOs, sockets and devices, which are never
// read, packed or overwritten (reading one may block forever or never end).
// Header only, so that srm needs no library.

#include <sys/stat.h>

namespace brellow {

// What a special file is, for a message ("fifo", "socket", "character
// device", "block device"); null for every other kind.
inline const char* specialFileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "fifo";
    if (S_ISSOCK(mode))
        return "socket";
    if (S_ISCHR(mode))
        return "character device";
    if (S_ISBLK(mode))
        return "block device";
    return nullptr;
}

inline bool isSpecialFile(mode_t mode)
{
    return specialFileKind(mode) != nullptr;
}

} // namespace brellow
