/*
 * Opens files only when they prove to be regular ones, and copies data between two open
 * descriptors. The copy first leaves the work to the kernel with copy_file_range and changes to
 * read and writeAll when that call cannot serve the two files.
 */
#include "RegularFile.h"

#include "WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

Result<UniqueFd> openRegularFile(const std::string& path)
{
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!file.valid() && errno == ELOOP)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it is a symbolic link"), path);
    struct stat status {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot open %1"), path);
    if (!S_ISREG(status.st_mode))
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it is not a regular file"), path);
    return file;
}

bool copyFileData(int from, int to)
{
    constexpr std::size_t kChunk = 1 << 20;
    while (true) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, kChunk, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return true;
        if (errno == EINTR)
            continue;
        // These four mean that the call does not work for these files, so another way is worth
        // trying; others, such as ENOSPC, are real failures.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        // copy_file_range has moved both file offsets past what it copied, so the loop below goes
        // on from there without repeating or losing bytes.
        break;
    }
    // Kernels and file systems that cannot copy in place: plain reads and writes.
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (const int error = writeAll(to, buffer, static_cast<std::size_t>(count)); error != 0) {
            errno = error;
            return false;
        }
    }
}

} // namespace brellow
