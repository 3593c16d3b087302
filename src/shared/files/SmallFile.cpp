/*
 * Reads a file into memory and reports the outcome as a status in the returned SmallFile. The name
 * is opened first, the descriptor is then checked for its kind, and only a regular file is read,
 * piece by piece up to the limit. problem() later turns the stored status into an Error for the
 * user.
 */
#include "SmallFile.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brellow {

std::optional<Error> SmallFile::problem(const std::string& path) const
{
    // Failed alone goes on to the last return, which passes the saved error code along; for the
    // others the text already gives the reason.
    switch (status) {
    case Status::Read: return std::nullopt;
    case Status::Missing: return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is missing"), path);
    case Status::NotPlain: return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is not a plain file"), path);
    case Status::TooLarge: return Error(QT_TRANSLATE_NOOP("brellow::Error", "%1 is too large"), path);
    case Status::Failed: break;
    }
    return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot read %1"), path, error);
}

SmallFile readSmallFileAt(int folder, const std::string& name)
{
    SmallFile file;
    // The text is cleared so that a read broken off halfway hands out no partial content.
    const auto fail = [&](SmallFile::Status status, int error) {
        file.status = status;
        file.error = error;
        file.text.clear();
        return file;
    };
    UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT)
            return fail(SmallFile::Status::Missing, errno);
        // ELOOP: the name is a link.
        return fail(errno == ELOOP ? SmallFile::Status::NotPlain : SmallFile::Status::Failed, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(SmallFile::Status::Failed, errno);
    // Reading a folder fails as read() would; anything else that is not a
    // plain file may block or never end.
    if (S_ISDIR(info.st_mode))
        return fail(SmallFile::Status::Failed, EISDIR);
    if (!S_ISREG(info.st_mode))
        return fail(SmallFile::Status::NotPlain, EINVAL);
    // Set before reading, so that a file refused as too large still tells its owner and mode.
    file.owner = info.st_uid;
    file.mode = info.st_mode;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(SmallFile::Status::Failed, errno);
        if (count == 0)
            break;
        // Bytes are counted as they arrive, so a file that grows during the read is stopped too.
        // 64 full buffers make exactly 1048576 bytes and pass; one byte more gives TooLarge.
        if (file.text.size() + static_cast<std::size_t>(count) > kSmallFileLimit)
            return fail(SmallFile::Status::TooLarge, EFBIG);
        file.text.append(buffer, static_cast<std::size_t>(count));
    }
    file.status = SmallFile::Status::Read;
    return file;
}

SmallFile readSmallFile(const std::string& path)
{
    return readSmallFileAt(AT_FDCWD, path);
}

} // namespace brellow
