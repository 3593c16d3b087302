#pragma once
// Reading a small file that someone else may have planted: never through a
// link, never blocking on a FIFO or device, never more than a limit.

#include <sys/types.h>

#include "Error.h"

#include <cstddef>
#include <optional>
#include <string>

namespace brellow {

inline constexpr std::size_t kSmallFileLimit = 1024 * 1024;

struct SmallFile {
    enum class Status {
        Read,     // text holds the whole file
        Missing,  // nothing by that name
        NotPlain, // a link, FIFO, device or socket
        TooLarge, // more than the limit
        Failed,   // could not be opened or read (error), or a folder (EISDIR)
    };
    Status status = Status::Missing;
    std::string text;
    int error = 0;
    uid_t owner = 0; // for Read and TooLarge
    mode_t mode = 0;

    bool read() const { return status == Status::Read; }
    // Why the file at path (as it was read) was not read; nothing when it was.
    std::optional<Error> problem(const std::string& path) const;
};

// The file name in the open folder (or relative to the working folder for
// AT_FDCWD): opened with O_NOFOLLOW|O_NONBLOCK, accepted only when fstat
// says it is a regular file, read up to kSmallFileLimit bytes (the one limit
// for every small file Brellow reads: settings, trash info, desktop entries,
// state files and the pass summary).
SmallFile readSmallFileAt(int folder, const std::string& name);
SmallFile readSmallFile(const std::string& path);

} // namespace brellow
