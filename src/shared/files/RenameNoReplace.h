#pragma once
// Moving an entry to a name only when nothing is there: renameat2 with
// RENAME_NOREPLACE, so an existing file, folder or link is never replaced.

#include <string>

namespace brellow {

// Moves fromName in the open folder fromFolder to toName in toFolder (either
// may be AT_FDCWD with a path). False with errno EEXIST when toName is taken,
// or another errno. A file system without RENAME_NOREPLACE gets link() and
// unlink() for a file, which refuse a taken name as well; a folder is then
// not moved (EOPNOTSUPP).
bool renameNoReplace(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName);

// The same move without the fallback: false with errno EINVAL, ENOSYS or
// EOPNOTSUPP where the kernel or file system cannot rename without replacing.
// For a caller that would rather keep the old name than have two links to a
// file for a moment (srm's hiding rename).
bool renameNoReplaceDirect(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName);

} // namespace brellow
