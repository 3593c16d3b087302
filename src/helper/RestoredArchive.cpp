/*
 * Turns an archive restored from the Trash back into its item: the file is matched against its
 * record, listed, unpacked into a work folder beside the target, moved into place and synced, and
 * only then is the archive unlinked. A note written just before the move carries the identities of
 * archive and item to finishInterruptedUnpack. That must run before the next unpack, since all
 * unpacks share one note name.
 */
#include "RestoredArchive.h"

#include "ArchiveName.h"
#include "ArchiveUnpacking.h"
#include "FolderListing.h"
#include "Log.h"
#include "MyExtensions.h"
#include "StateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brellow {

namespace {

bool sameFile(const struct stat& status, const PackedArchive& archive)
{
    // The file's nanoseconds are cut to the microseconds of the record before comparing: 123456789
    // ns counts as 123456. Without the division a whole archive would hardly ever match.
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
    const std::uint64_t bytes = std::accumulate(listing.sizes.begin(), listing.sizes.end(), std::uint64_t {0});
    // The count is tested first, so begin() is not dereferenced on an empty listing.
    return listing.topLevelNames.size() == 1 && bytes == archive.originalSize &&
           isArchiveNameFor(lastPathComponent(archive.archivePath), *listing.topLevelNames.begin());
}

constexpr const char* kUnpackingName = "unpacking";

// What the note of an unpack under way holds: where the archive stands and
// which file it is, the folder its item moves into and which entry that is
// (a rename keeps it), and the work folder.
struct UnpackNote {
    std::string target;
    dev_t archiveDevice = 0;
    ino_t archiveInode = 0;
    std::string folder;
    dev_t itemDevice = 0;
    ino_t itemInode = 0;
    std::string work;
};

std::string noteText(const UnpackNote& note)
{
    std::string text;
    for (const std::string& field :
         {note.target, std::to_string(note.archiveDevice), std::to_string(note.archiveInode), note.folder,
          std::to_string(note.itemDevice), std::to_string(note.itemInode), note.work}) {
        text += field;
        // A path cannot contain a NUL, so names with spaces or newlines come back unchanged. The
        // last field gets one too, which parseNote counts on.
        text += '\0';
    }
    return text;
}

std::optional<UnpackNote> parseNote(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Only text closed by a NUL becomes a field: "a\0b\0" gives two, "a\0b" just one. A note cut
    // short within its last field therefore yields fewer than seven and is refused.
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() != 7)
        return std::nullopt;
    // stoull throws on a field with no leading number or one out of range; such a note is treated
    // like one with missing fields.
    try {
        return UnpackNote {
            fields[0], static_cast<dev_t>(std::stoull(fields[1])), static_cast<ino_t>(std::stoull(fields[2])),
            fields[3], static_cast<dev_t>(std::stoull(fields[4])), static_cast<ino_t>(std::stoull(fields[5])),
            fields[6]};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The note of this unpack, taken back when it ends whichever way.
class UnpackJournal {
public:
    explicit UnpackJournal(const UnpackNote& note) : mWritten(statefiles::write(kUnpackingName, noteText(note))) {}
    // A copy would drop the note at its own end, while the unpack it stands for might still be
    // under way.
    UnpackJournal(const UnpackJournal&) = delete;
    UnpackJournal& operator=(const UnpackJournal&) = delete;
    ~UnpackJournal()
    {
        if (mWritten)
            statefiles::remove(kUnpackingName);
    }

private:
    // False when the note could not be written; the unpack goes on all the same, and the
    // destructor then has nothing to take back.
    bool mWritten;
};

// The name in folder of the entry with the given identity.
std::optional<std::string> entryWithIdentity(const std::string& folder, dev_t device, ino_t inode)
{
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    if (!folderFd.valid() || !listFolderNames(folderFd.get(), names))
        return std::nullopt;
    for (const std::string& name : names) {
        struct stat status {};
        // Links are not followed: the item may itself be a symbolic link, and its identity was
        // taken with lstat.
        if (::fstatat(folderFd.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == device &&
            status.st_ino == inode)
            return name;
    }
    return std::nullopt;
}

} // namespace

void finishInterruptedUnpack()
{
    const auto text = statefiles::read(kUnpackingName);
    if (!text)
        return;
    const auto note = parseNote(*text);
    // The tree is deleted only when its name bears the work folder prefix and it lies directly in
    // the noted folder, so a damaged note cannot point the removal at some other tree.
    if (note && lastPathComponent(note->work).starts_with(WorkFolder::kPrefix) &&
        parentPath(note->work) == note->folder)
        removeWorkTree(note->work);
    const auto placed = note ? entryWithIdentity(note->folder, note->itemDevice, note->itemInode) : std::nullopt;
    struct stat status {};
    const bool archiveThere = note && ::lstat(note->target.c_str(), &status) == 0 &&
                              status.st_dev == note->archiveDevice && status.st_ino == note->archiveInode;
    // The order matters: the folder is synced before the unlink, and a failed sync keeps the
    // archive. Device and inode must both match, so another file that has since taken the target's
    // name is spared.
    if (placed && archiveThere && syncPlaced(note->folder) && ::unlink(note->target.c_str()) == 0)
        logLine("Removed " + escapedString(note->target) + ": the helper had unpacked it to " +
                escapedString(joinPath(note->folder, *placed)) + " when it was stopped");
    // Dropped whatever came of the steps above, so a note is acted on once and one that cannot be
    // parsed does not linger.
    statefiles::remove(kUnpackingName);
}

bool looksLikeTheArchive(const PackedArchive& archive)
{
    struct stat status {};
    return ::lstat(archive.target.c_str(), &status) == 0 && sameFile(status, archive);
}

RestoredOutcome unpackRestoredArchive(const std::string& sevenZip, const PackedArchive& archive)
{
    using Kind = RestoredOutcome::Kind;
    struct stat status {};
    // Any lstat failure, not just a missing file, counts as NotThere, which the watcher answers
    // with one more look later.
    if (::lstat(archive.target.c_str(), &status) != 0)
        return outcome(Kind::NotThere);
    const std::string extension = "." + pathExtension(lastPathComponent(archive.archivePath));
    const std::string folder = parentPath(archive.target);
    const std::string archiveName = lastPathComponent(archive.target);
    // The name must be longer than the extension, or the item's name would be empty: with ".7z",
    // "a.7z" leaves "a" while a bare ".7z" is refused.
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
    const std::string itemName = archiveName.substr(0, archiveName.size() - extension.size());
    struct stat entryStatus {};
    if (::lstat(item.entryPath(item.entries().front()).c_str(), &entryStatus) != 0)
        return outcome(Kind::Failed, std::strerror(errno));
    // Written once the item's identity is known and before it moves. It lives until the function
    // returns, so it also covers the sync and the unlink, and every return below drops it.
    const UnpackJournal journal(UnpackNote {archive.target, status.st_dev, status.st_ino, folder, entryStatus.st_dev,
                                            entryStatus.st_ino, item.workPath()});
    // The name comes from the target, not from the listing: "report.txt.7z" asks for "report.txt".
    // What it really got, should that be taken, is in placed.
    const auto placed = item.moveOut(item.entries().front(), folder, itemName, "restored");
    if (!placed)
        return outcome(Kind::Failed, placed.error().message());

    // The item is on stable storage before the archive, its only other copy, goes.
    if (auto synced = syncPlaced(folder); !synced) {
        // Failed, yet with placed filled in: the item has already moved and stays there beside the
        // archive.
        RestoredOutcome kept = outcome(Kind::Failed, synced.error().message());
        kept.placed = *placed;
        return kept;
    }
    // Looked at again by name, since the file at the target may have been replaced during the
    // unpack; one with another inode or device is not unlinked.
    struct stat now {};
    const bool same =
        ::lstat(archive.target.c_str(), &now) == 0 && now.st_ino == status.st_ino && now.st_dev == status.st_dev;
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
