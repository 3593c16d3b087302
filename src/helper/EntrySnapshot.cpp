#include "EntrySnapshot.h"

#include "FolderListing.h"
#include "SpecialFile.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <vector>

namespace brellow {

namespace {

constexpr std::uint64_t kFnvOffset = 1469598103934665603ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

void mix(std::uint64_t& hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
}

template <typename T>
void mixValue(std::uint64_t& hash, T value)
{
    mix(hash, &value, sizeof value);
}

class Walker {
public:
    Walker(EntrySnapshot& snapshot, std::int64_t nowNs, dev_t device)
        : mSnapshot(snapshot), mNowNs(nowNs), mDevice(device)
    {
    }

    void visit(int folder, const std::string& name, const std::string& path, bool top)
    {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Vanished or unreadable: that too is part of the picture.
            mixValue(mSnapshot.fingerprint, errno);
            mix(mSnapshot.fingerprint, path.data(), path.size());
            return;
        }
        record(info, path, top);
        if (!S_ISDIR(info.st_mode))
            return;
        UniqueFd inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!inner) {
            mixValue(mSnapshot.fingerprint, errno);
            return;
        }
        std::vector<std::string> names;
        if (!listFolderNames(inner.get(), names)) {
            mixValue(mSnapshot.fingerprint, -1);
            return;
        }
        // Listing order can change without any change of content.
        std::sort(names.begin(), names.end());
        for (const std::string& child : names)
            visit(inner.get(), child, path + "/" + child, false);
    }

private:
    void record(const struct stat& info, const std::string& path, bool top)
    {
        auto& hash = mSnapshot.fingerprint;
        mix(hash, path.data(), path.size() + 1);
        mixValue(hash, info.st_mode);
        mixValue(hash, info.st_size);
        mixValue(hash, info.st_ino);
        mixValue(hash, info.st_mtim.tv_sec);
        mixValue(hash, info.st_mtim.tv_nsec);
        mixValue(hash, info.st_ctim.tv_sec);
        mixValue(hash, info.st_ctim.tv_nsec);
        ++mSnapshot.nodes;
        if (!S_ISDIR(info.st_mode))
            mSnapshot.apparentSize += static_cast<std::uint64_t>(info.st_size);
        const std::int64_t modified =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        // A time in the future (a camera's wrong clock, a copied file) says
        // nothing about writing going on now.
        if (modified <= mNowNs)
            mSnapshot.newestModificationNs = std::max(mSnapshot.newestModificationNs, modified);
        if (isSpecialFile(info.st_mode) && !mSnapshot.specialFile)
            mSnapshot.specialFile = path;
        if (info.st_dev != mDevice && !mSnapshot.otherFileSystem)
            mSnapshot.otherFileSystem = path;
        if (!top && !mSnapshot.firstInside)
            mSnapshot.firstInside = path;
    }

    EntrySnapshot& mSnapshot;
    std::int64_t mNowNs;
    dev_t mDevice;
};

} // namespace

EntrySnapshot snapshotEntry(const std::string& path)
{
    EntrySnapshot snapshot;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return snapshot;
    snapshot.exists = true;
    snapshot.fingerprint = kFnvOffset;
    const auto slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    UniqueFd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderInfo {};
    if (!folder || ::fstat(folder.get(), &folderInfo) != 0)
        return snapshot;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    Walker(snapshot, now.count(), folderInfo.st_dev).visit(folder.get(), name, path, true);
    return snapshot;
}

} // namespace brellow
