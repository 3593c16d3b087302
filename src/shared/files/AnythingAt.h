#pragma once
// The one answer to "is anything at this path?", before a name is taken or an
// item is counted as gone. Links are not followed: a dangling link is
// something. Only ENOENT and ENOTDIR say that nothing is there; any other
// failure (EACCES on a folder above, EIO) leaves it unknown, and unknown
// counts as something, so that nothing is written over and nothing is taken
// for removed on a guess.

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace brellow {

inline bool anythingAt(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

} // namespace brellow
