/*
 * Asks the kernel for a rename that refuses a taken name, and falls back to a hard link plus
 * unlink where that is not supported.
 */
#include "RenameNoReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace brellow {

bool renameNoReplaceDirect(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName)
{
    return ::syscall(SYS_renameat2, fromFolder, fromName.c_str(), toFolder, toName.c_str(), RENAME_NOREPLACE) == 0;
}

bool renameNoReplace(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName)
{
    if (renameNoReplaceDirect(fromFolder, fromName, toFolder, toName))
        return true;
    if (errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
        return false;
    struct stat status {};
    if (::fstatat(fromFolder, fromName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // Folders cannot be hard-linked, so the fallback below is not open to them.
    if (S_ISDIR(status.st_mode)) {
        errno = EOPNOTSUPP;
        return false;
    }
    // linkat fails with EEXIST on a taken name. The old name is removed only afterwards, so the
    // file has a name at every moment.
    if (::linkat(fromFolder, fromName.c_str(), toFolder, toName.c_str(), 0) != 0)
        return false;
    ::unlinkat(fromFolder, fromName.c_str(), 0);
    return true;
}

} // namespace brellow
