#include "MountTable.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace brellow {

namespace {

constexpr const char* kMountInfoPath = "/proc/self/mountinfo";
// The open table shows the mount namespace of its opening: a process that
// enters another one (as tests do) must open it again.
constexpr const char* kNamespacePath = "/proc/self/ns/mnt";

class MountTable {
public:
    std::optional<std::string> mountPointAtOrUnder(const std::string& path)
    {
        std::lock_guard lock(mLock);
        if (changed())
            reread();
        return trash::mountPointAtOrUnder(mMounts, path);
    }

    std::string text()
    {
        std::lock_guard lock(mLock);
        if (changed())
            reread();
        return mText;
    }

private:
    // True before the first read, when the table changed since the last
    // read (poll acknowledges the change), when the process entered another
    // mount namespace, and whenever the file cannot be watched.
    bool changed()
    {
        struct stat space {};
        if (::stat(kNamespacePath, &space) != 0 || space.st_ino != mNamespace) {
            mNamespace = space.st_ino;
            mFile.reset();
        }
        if (!mFile)
            return true;
        pollfd watch {mFile.get(), POLLPRI, 0};
        return ::poll(&watch, 1, 0) != 0;
    }

    void reread()
    {
        if (!mFile)
            mFile.reset(::open(kMountInfoPath, O_RDONLY | O_CLOEXEC));
        std::string text;
        char buffer[8192];
        ssize_t got = mFile ? ::pread(mFile.get(), buffer, sizeof buffer, 0) : -1;
        for (off_t at = 0; got > 0; got = ::pread(mFile.get(), buffer, sizeof buffer, at)) {
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        // Unreadable: read again at the next question.
        if (got < 0)
            mFile.reset();
        mMounts = trash::parseMountInfo(text);
        mText = std::move(text);
    }

    std::mutex mLock;
    UniqueFd mFile;
    ino_t mNamespace = 0;
    std::string mText;
    std::vector<trash::MountEntry> mMounts;
};

MountTable& table()
{
    static MountTable table;
    return table;
}

} // namespace

std::string mountInfoText()
{
    return table().text();
}

std::optional<std::string> mountPointWithin(const std::string& path)
{
    return table().mountPointAtOrUnder(path);
}

} // namespace brellow
