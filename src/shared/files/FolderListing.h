#pragma once
// The one way of listing a folder: every name in the file system's order,
// hidden ones included, "." and ".." left out. Header-only, so that programs
// that do not link the shared core (srm) use it too.

#include "UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

// Hands each entry of the open folder folderFd to visit, with its inode, in
// the file system's order (folderFd is left open and unmoved: a duplicate is
// read), without keeping the names: a folder of any size costs one name at a
// time. False with errno set when it cannot be read to its end.
template <typename Visit>
bool forEachFolderEntry(int folderFd, Visit&& visit)
{
    const int copy = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        const int error = errno;
        ::close(copy);
        errno = error;
        return false;
    }
    ::rewinddir(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            visit(name, entry->d_ino);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0;
}

// Hands each name of the open folder folderFd to take, as forEachFolderEntry
// reads it.
template <typename Take>
bool forEachFolderName(int folderFd, Take&& take)
{
    return forEachFolderEntry(folderFd, [&take](std::string_view name, ino_t) { take(name); });
}

// Lists the open folder folderFd, as forEachFolderEntry reads it.
inline bool listFolderNames(int folderFd, std::vector<std::string>& names)
{
    return forEachFolderName(folderFd, [&names](std::string_view name) { names.emplace_back(name); });
}

// The names of a folder's entries; nothing when the folder cannot be read.
inline std::optional<std::vector<std::string>> folderEntryNames(const std::string& folder)
{
    UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    if (!folderFd || !listFolderNames(folderFd.get(), names))
        return std::nullopt;
    return names;
}

} // namespace brellow
