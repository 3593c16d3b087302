#include "EntrySnapshot.h"

#include "ClockTime.h"
#include "FileKind.h"
#include "TreeWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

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

// The node's path, piece by piece, as if it were one string: the fingerprint
// stays what it was when paths were built, so the fingerprints of remainders
// saved earlier still match.
void mixPath(std::uint64_t& hash, const TreeNode& node)
{
    node.forEachPathPiece([&](std::string_view piece) { mix(hash, piece.data(), piece.size()); });
}

class Snapshotter : public TreeVisitor {
public:
    Snapshotter(EntrySnapshot& snapshot, std::int64_t nowNs, dev_t device)
        : mSnapshot(snapshot)
        , mNowNs(nowNs)
        , mDevice(device)
    {
    }

    bool visit(const TreeNode& node) override
    {
        if (node.depth == 0) {
            mSnapshot.exists = true;
            mSnapshot.fingerprint = kFnvOffset;
        }
        record(node);
        return true;
    }

    // Vanished or unreadable: that too is part of the picture.
    void unreadable(const TreeNode& node, Failure failure, int error) override
    {
        // An entry that cannot be seen does not exist.
        if (node.depth == 0 && failure == Failure::Stat)
            return;
        auto& hash = mSnapshot.fingerprint;
        switch (failure) {
        case Failure::Stat:
            mixValue(hash, error);
            mixPath(hash, node);
            break;
        case Failure::Open: mixValue(hash, error); break;
        case Failure::List: mixValue(hash, -1); break;
        }
    }

private:
    void record(const TreeNode& node)
    {
        const struct stat& info = node.info;
        auto& hash = mSnapshot.fingerprint;
        mixPath(hash, node);
        mixValue(hash, '\0');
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
        if (S_ISDIR(info.st_mode) || info.st_nlink <= 1 || mLinked.insert({info.st_dev, info.st_ino}).second)
            mSnapshot.allocatedSize += static_cast<std::uint64_t>(info.st_blocks) * 512;
        const std::int64_t modified = nanosecondsSinceEpoch(info.st_mtim);
        // A time in the future (a camera's wrong clock, a copied file) says
        // nothing about writing going on now.
        if (modified <= mNowNs)
            mSnapshot.newestModificationNs = std::max(mSnapshot.newestModificationNs, modified);
        // The paths of what is found are built only then: once a walk at most.
        if (isSpecialFile(info.st_mode) && !mSnapshot.specialFile)
            mSnapshot.specialFile = node.path();
        if (info.st_dev != mDevice && !mSnapshot.otherFileSystem)
            mSnapshot.otherFileSystem = node.path();
        if (node.depth > 0 && !mSnapshot.firstInside)
            mSnapshot.firstInside = node.path();
    }

    EntrySnapshot& mSnapshot;
    std::int64_t mNowNs;
    dev_t mDevice;
    std::set<std::pair<dev_t, ino_t>> mLinked;
};

} // namespace

EntrySnapshot snapshotEntry(const std::string& path)
{
    EntrySnapshot snapshot;
    const UniqueFd holder = openFolderHolding(path);
    struct stat holderInfo {};
    if (!holder || ::fstat(holder.get(), &holderInfo) != 0)
        return snapshot;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    Snapshotter snapshotter(snapshot, now.count(), holderInfo.st_dev);
    walkTreeAt(holder.get(), path, snapshotter);
    return snapshot;
}

} // namespace brellow
