#pragma once
// One loop for writing a whole buffer, shared by every program (header only,
// so that srm needs no library).

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace brellow {

// Writes all `size` bytes of data: at `offset` with pwrite, or at the file
// position when offset is negative. Retries after a signal and after short
// writes. Gives 0, or the errno of the failure (EIO when nothing could be
// written).
inline int writeAll(int fd, const void* data, std::size_t size, off_t offset = -1)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t count = offset < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, offset);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return errno = EIO;
        bytes += count;
        size -= static_cast<std::size_t>(count);
        if (offset >= 0)
            offset += count;
    }
    return 0;
}

inline int writeAll(int fd, std::string_view text)
{
    return writeAll(fd, text.data(), text.size());
}

} // namespace brellow
