#pragma once
// Opening a file that a hostile party may have planted: only a regular file
// named directly (a link in the last component is refused, not followed),
// opened without blocking (a FIFO must not hang the open) and checked on the
// descriptor itself, so nothing can be swapped in between.

#include "Error.h"
#include "UniqueFd.h"

#include <sys/types.h>

#include <string>

namespace brellow {

// The open regular file at path (read-only, close-on-exec), or why not ("it
// is a symbolic link", "it is not a regular file", or the system's error).
Result<UniqueFd> openRegularFile(const std::string& path);

// Copies everything from the open file from (at its current offset) to to;
// false with errno set on a read or write failure (ENOSPC, ...).
bool copyFileData(int from, int to);

} // namespace brellow
