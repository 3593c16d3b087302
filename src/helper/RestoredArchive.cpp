/*
 * Turns an archive found at its restore target back into the item it holds. The file is matched
 * against the record, listed, matched again through the open descriptor, unpacked and moved into
 * the target's folder; the archive is unlinked last. Until that unlink every early return leaves
 * the archive where it is.
 */
#include "RestoredArchive.h"

#include "ArchiveName.h"
#include "ArchiveUnpacking.h"
#include "MyExtensions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>

namespace brellow {

namespace {

bool sameFile(const struct stat& status, const PackedArchive& archive)
{
    // The record keeps microseconds, so the nanoseconds are cut down before comparing: 123456789
    // ns matches a recorded 123456.
    return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) == archive.size &&
           status.st_mtim.tv_sec == archive.mtimeSeconds && status.st_mtim.tv_nsec / 1000 == archive.mtimeMicroseconds;
}

RestoredOutcome outcome(RestoredOutcome::Kind kind, std::string reason = {})
{
    return RestoredOutcome {kind, {}, std::move(reason)};
}

// The listing agrees with what was packed: one item, named like the archive
// in the Trash, whose files hold the item's recorded size.
bool holdsThePackedItem(const ArchiveListing& listing, const PackedArchive& archive)
{
    // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
    const std::uint64_t bytes = std::accumulate(listing.sizes.begin(), listing.sizes.end(), std::uint64_t {0});
    return listing.topLevelNames.size() == 1 && bytes == archive.originalSize &&
           isArchiveNameFor(lastPathComponent(archive.archivePath), *listing.topLevelNames.begin());
}

} // namespace

bool looksLikeTheArchive(const PackedArchive& archive)
{
    struct stat status {};
    // lstat does not follow links, so a symbolic link at the target fails the regular file test in
    // sameFile.
    return ::lstat(archive.target.c_str(), &status) == 0 && sameFile(status, archive);
}

RestoredOutcome unpackRestoredArchive(const std::string& sevenZip, const PackedArchive& archive)
{
    using Kind = RestoredOutcome::Kind;
    struct stat status {};
    // Any lstat error counts as not there, which lets RestoreWatcher look once more later.
    if (::lstat(archive.target.c_str(), &status) != 0)
        return outcome(Kind::NotThere);
    const std::string extension = "." + pathExtension(lastPathComponent(archive.archivePath));
    const std::string folder = parentPath(archive.target);
    const std::string archiveName = lastPathComponent(archive.target);
    // A name that is only the extension would leave the item with an empty name.
    if (!sameFile(status, archive) || archiveName.size() <= extension.size() || !archiveName.ends_with(extension))
        return outcome(Kind::NotTheArchive);

    // Name, size and time agree: what the archiver cannot list is a failure
    // to say, not someone else's file.
    auto inspected = inspectArchive(sevenZip, archive.target);
    if (!inspected)
        return outcome(Kind::Failed, inspected.error().message());
    auto& opened = *inspected;
    // The file read is the one looked at: not swapped since.
    struct stat openedStatus {};
    if (::fstat(opened.fd.get(), &openedStatus) != 0 || !sameFile(openedStatus, archive) ||
        openedStatus.st_ino != status.st_ino || openedStatus.st_dev != status.st_dev ||
        !holdsThePackedItem(opened.listing, archive))
        return outcome(Kind::NotTheArchive);

    auto unpacked = UnpackedArchive::unpack(sevenZip, std::move(opened), folder);
    if (!unpacked)
        return outcome(Kind::Failed, unpacked.error().message());
    auto& item = *unpacked;
    if (item.entries().size() != 1)
        return outcome(Kind::Failed, "it does not hold the one item it is named after");
    // With the extension ".7z", "notes.txt.7z" gives 12 - 3 = 9 characters, "notes.txt".
    const std::string itemName = archiveName.substr(0, archiveName.size() - extension.size());
    const auto placed = item.moveOut(item.entries().front(), folder, itemName, "restored");
    if (!placed)
        return outcome(Kind::Failed, placed.error().message());

    // The item is on stable storage before the archive, its only other copy, goes.
    if (auto synced = syncPlaced(folder); !synced) {
        RestoredOutcome kept = outcome(Kind::Failed, synced.error().message());
        // A failure with placed set means that the item is out and the archive still stands beside
        // it.
        kept.placed = *placed;
        return kept;
    }
    struct stat now {};
    // unlink goes by name, so the path must still lead to the inode and device seen at the start;
    // another file put there meanwhile is left alone and the outcome is Failed.
    const bool same = ::lstat(archive.target.c_str(), &now) == 0 && now.st_ino == status.st_ino &&
                      now.st_dev == status.st_dev;
    if (!same || ::unlink(archive.target.c_str()) != 0) {
        RestoredOutcome kept = outcome(Kind::Failed, "the archive could not be removed afterwards");
        kept.placed = *placed;
        return kept;
    }
    RestoredOutcome done = outcome(Kind::Unpacked);
    done.placed = *placed;
    return done;
}

} // namespace brellow
