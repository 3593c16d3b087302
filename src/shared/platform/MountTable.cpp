#include "MountTable.h"

#include "MyExtensions.h"
#include "TreeWalk.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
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

// The first node of path's tree on another device than the folder holding
// path; what lies below that node is not walked.
std::optional<std::string> firstNodeOnOtherDevice(const std::string& path)
{
    class OtherDevice : public TreeVisitor {
    public:
        explicit OtherDevice(dev_t device) : mDevice(device) {}

        bool visit(const TreeNode& node) override
        {
            if (mFound)
                return false;
            if (node.info.st_dev != mDevice && node.info.st_mode != 0)
                mFound = node.path();
            return !mFound;
        }

        std::optional<std::string> mFound;

    private:
        dev_t mDevice;
    };

    const UniqueFd holder = openFolderHolding(path);
    struct stat holderInfo {};
    if (!holder || ::fstat(holder.get(), &holderInfo) != 0)
        return std::nullopt;
    OtherDevice finder(holderInfo.st_dev);
    walkTreeAt(holder.get(), path, finder);
    return finder.mFound;
}

// The mount table holds resolved paths: a Trash reached through a link
// (a home folder that is a link) is compared by the path the kernel shows.
std::string resolvedParent(const std::string& path)
{
    const std::string parent = parentPath(path);
    char resolved[PATH_MAX];
    if (parent.empty() || !::realpath(parent.c_str(), resolved))
        return path;
    const std::string folder(resolved);
    return joinPath(folder, lastPathComponent(path));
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

std::optional<std::string> mountReachedBy(const std::string& path)
{
    return mountReachedBy(path, firstNodeOnOtherDevice(path));
}

std::optional<std::string> mountReachedBy(const std::string& path, const std::optional<std::string>& otherDeviceNode)
{
    if (otherDeviceNode)
        return otherDeviceNode;
    if (const auto mount = mountPointWithin(path))
        return mount;
    const std::string resolved = resolvedParent(path);
    return resolved == path ? std::nullopt : mountPointWithin(resolved);
}

} // namespace brellow
