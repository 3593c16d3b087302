/*
 * Unpacks an archive into a private work folder beside its destination and moves the results out
 * without replacing anything. inspectArchive opens and lists the file; UnpackedArchive::unpack
 * checks that listing, creates the work folder, runs the archiver on the same descriptor, repairs
 * links and collects the top-level entries, which moveOut then hands over one at a time. The work
 * folder is removed when its owner is destroyed, on success and failure alike. A locked marker
 * file tells a folder in use from one left by a process that ended early, which the next
 * WorkFolder::create in that place clears away.
 */
#include "ArchiveUnpacking.h"

#include "ArchiverListing.h"
#include "ChildProcess.h"
#include "FolderListing.h"
#include "FolderRoom.h"
#include "Landlock.h"
#include "Log.h"
#include "MyExtensions.h"
#include "RegularFile.h"
#include "RenameNoReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <climits>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace brellow {

namespace fs = std::filesystem;

namespace {

// mkdtemp needs six X's to replace, and isLeftover recognises work folders by the same length, so
// the two must change together.
constexpr std::size_t kWorkRandomLength = 6;
// Free names tried before giving up.
constexpr int kFreeNameAttempts = 1000;

std::uint64_t saturatedAdd(std::uint64_t a, std::uint64_t b)
{
    // Compares b with the room left above a, because adding first would already have wrapped
    // around.
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// What the entries take on disk: each file's size rounded up to whole blocks.
std::uint64_t spaceNeeded(const ArchiveListing& listing, std::uint64_t blockSize)
{
    std::uint64_t total = 0;
    for (const std::uint64_t size : listing.sizes) {
        // With blocks of 4096 bytes, a size of 0 takes no block, 1 and 4096 take one, and 4097
        // takes two.
        const std::uint64_t blocks = size / blockSize + (size % blockSize != 0);
        // An absurd size in the listing sticks at the maximum and is then refused for lack of
        // space; a wrapped product could look small enough to fit.
        total = saturatedAdd(total, blocks > std::numeric_limits<std::uint64_t>::max() / blockSize
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : blocks * blockSize);
    }
    return total;
}

// Why the archive must not be unpacked into folder, if it must not.
Result<void> refusal(const ArchiveListing& listing, int folder, const std::string& folderPath)
{
    // What the listing alone can rule out comes first, before the file system is asked for its
    // room.
    if (listing.encrypted)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it is encrypted; extract it with 7za yourself"));
    if (listing.antiItems)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it holds anti-items (entries that delete files where it "
                                                         "is unpacked); it is not unpacked"));
    const auto room = roomIn(folder);
    if (!room)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "the free space in %1 cannot be read"), folderPath);
    const std::uint64_t needed = spaceNeeded(listing, room->blockSize);
    if (needed > room->freeBytes)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it unpacks to %2 but only %3 are free in %1"), folderPath, 0,
                     {ErrorArgument::size(needed), ErrorArgument::size(room->freeBytes)});
    // The work folder takes one inode too.
    if (room->freeInodes && listing.entries >= *room->freeInodes)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it holds %2 entries but only %3 more fit in %1"), folderPath,
                     0, {ErrorArgument::count(listing.entries), ErrorArgument::count(*room->freeInodes)});
    return {};
}

bool isFolderAt(int folder, const std::string& name)
{
    struct stat status {};
    // A link to a folder does not count as a folder, and neither does a name that cannot be read.
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

bool ownedByMe(const struct stat& status)
{
    return status.st_uid == ::geteuid();
}

// Whether name in the open folder is a work folder that Brellow left: see
// removeLeftoverWorkFolders. Its marker stays open and locked in lock.
bool isLeftover(int folder, const std::string& name, time_t now, UniqueFd& lock)
{
    // The name is tested first because it costs no system call; the tests after it grow more
    // expensive.
    if (!name.starts_with(WorkFolder::kPrefix) ||
        name.size() != std::string_view(WorkFolder::kPrefix).size() + kWorkRandomLength)
        return false;
    struct stat status {};
    // All must hold: a real folder, not a link, owned by this user and unchanged for the set age.
    // A younger folder is left alone, since its creator may not have locked the marker yet.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode) ||
        !ownedByMe(status) || status.st_mtime > now - WorkFolder::kLeftoverAgeSeconds)
        return false;
    const UniqueFd work(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!work.valid())
        return false;
    // O_NONBLOCK keeps the open from hanging if a pipe bears the marker's name; the check for a
    // regular file then turns it away. The lock is requested without waiting, so a folder in use
    // is simply skipped.
    lock = UniqueFd(::openat(work.get(), WorkFolder::kMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // A marker locked by a running restore or extract: still in use.
    return lock.valid() && ::fstat(lock.get(), &status) == 0 && S_ISREG(status.st_mode) && ownedByMe(status) &&
           ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

void removeLeftoverWorkFolders(const std::string& folder)
{
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    if (!folderFd.valid() || !listFolderNames(folderFd.get(), names))
        return;
    const time_t now = ::time(nullptr);
    for (const auto& name : names) {
        // Lives until the end of this round, so the marker stays locked while the tree is removed
        // and a second process cleaning the same folder passes it over.
        UniqueFd lock;
        if (!isLeftover(folderFd.get(), name, now, lock))
            continue;
        const std::string path = joinPath(folder, name);
        removeWorkTree(path);
        logLine("Removed the work folder " + escapedString(path) + " that an earlier restore or extract left behind");
    }
}

Result<WorkFolder> WorkFolder::create(const std::string& parentFolder)
{
    const char* const kCannotCreate = QT_TRANSLATE_NOOP("brellow::Error", "cannot create a work folder in %1");
    // Clearing old work folders first also gives their space back before unpack needs room for the
    // new files.
    removeLeftoverWorkFolders(parentFolder);
    // mkdtemp writes the random letters into path itself and makes the folder accessible to its
    // owner only.
    std::string path = joinPath(parentFolder, kPrefix + std::string(kWorkRandomLength, 'X'));
    if (!::mkdtemp(path.data()))
        return Error::fromErrno(kCannotCreate, parentFolder);
    const UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    UniqueFd marker(folder.valid()
                        ? ::openat(folder.get(), kMarkerName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                        : -1);
    if (!marker.valid() || ::mkdirat(folder.get(), kItemsName, 0700) != 0) {
        // Built before the cleanup, whose own calls may change errno. No WorkFolder object exists
        // yet, so the tree has to be removed by hand.
        Error error = Error::fromErrno(kCannotCreate, parentFolder);
        removeWorkTree(path);
        return error;
    }
    // Held while the folder is in use; where locks are not supported the
    // folder is never taken for a leftover.
    ::flock(marker.get(), LOCK_EX | LOCK_NB);
    // A flock lock belongs to the open file, so it moves along with the marker and lasts until
    // that is closed.
    return WorkFolder(std::move(path), std::move(marker));
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : mPath(std::exchange(other.mPath, {}))
    , mMarker(std::move(other.mMarker))
{
}

WorkFolder::~WorkFolder()
{
    // Runs before the members are destroyed, so the marker's lock is still held while the tree
    // goes.
    if (!mPath.empty())
        removeWorkTree(mPath);
}

namespace {

// The folder holding entry below work, opened without following any link,
// and the entry's own name; nothing when entry is not a plain relative path
// or its folders are not all real folders.
std::optional<std::pair<UniqueFd, std::string>> entryParent(int work, const std::string& entry)
{
    std::vector<std::string> parts;
    // "a/b" splits into "a" and "b". "/a", "a/", "a//b" and an empty entry each yield an empty
    // part, which the next loop rejects.
    for (std::size_t start = 0; start <= entry.size();) {
        const std::size_t end = std::min(entry.find('/', start), entry.size());
        parts.push_back(entry.substr(start, end - start));
        start = end + 1;
    }
    for (const auto& part : parts) {
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
    }
    // A duplicate, because the loop below closes each folder as it steps into the next one, and
    // the caller's descriptor must stay open.
    UniqueFd folder(::fcntl(work, F_DUPFD_CLOEXEC, 0));
    // Stops before the last part, which may be a link or missing and is for the caller to examine.
    // A link among the parent folders makes openat fail, so the walk cannot leave work.
    for (std::size_t i = 0; i + 1 < parts.size() && folder.valid(); ++i)
        folder = UniqueFd(::openat(folder.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        return std::nullopt;
    return std::make_pair(std::move(folder), parts.back());
}

} // namespace

// Goes through the links named in the listing and rewrites those that are missing or point into
// the work folder, a target that would lead nowhere once that folder is removed. Links pointing
// elsewhere stay as unpacked. The stored target is read from the archive through its open
// descriptor. The first link that cannot be rewritten ends the whole step with an error.
Result<void> restoreAbsoluteLinks(const std::string& sevenZip, int archiveFd, const ArchiveListing& listing,
                                  const std::string& work)
{
    const char* const kCannotRestore = QT_TRANSLATE_NOOP("brellow::Error", "cannot give the link %1 its target back");
    const UniqueFd workFd(::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!workFd.valid())
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot open %1"), work);
    for (const auto& entry : listing.linkPaths) {
        auto parent = entryParent(workFd.get(), entry);
        if (!parent)
            continue;
        const auto& [folder, name] = *parent;
        struct stat status {};
        const bool present = ::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
        // Something other than a link has this name, so it is left as it was unpacked.
        if (present && !S_ISLNK(status.st_mode))
            continue;
        if (present) {
            std::string target(PATH_MAX, '\0');
            const ssize_t length = ::readlinkat(folder.get(), name.c_str(), target.data(), target.size());
            if (length < 0)
                return Error::fromErrno(kCannotRestore, entry);
            // readlinkat adds no terminating zero; only the length it returns says where the
            // target ends.
            target.resize(static_cast<std::size_t>(length));
            // The added slash keeps a neighbour out: for the work path "/x/items", a target of
            // "/x/items2" does not match, while "/x/items/a" does.
            if (target != work && !target.starts_with(work + "/"))
                continue;
        }
        const auto stored = storedLinkTarget(sevenZip, archiveFd, entry);
        if (!stored)
            return Error(kCannotRestore, entry, EIO);
        // symlinkat does not replace an existing name, so a link that is present has to be
        // unlinked first.
        if ((present && ::unlinkat(folder.get(), name.c_str(), 0) != 0) ||
            ::symlinkat(stored->c_str(), folder.get(), name.c_str()) != 0)
            return Error::fromErrno(kCannotRestore, entry);
    }
    return {};
}

Result<void> syncPlaced(const std::string& folder)
{
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // syncfs flushes the whole file system holding the folder, which covers a moved tree of any
    // depth without visiting its files.
    if (!folderFd.valid() || ::syncfs(folderFd.get()) != 0)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot write %1 to disk"), folder);
    return {};
}

std::string freeNameCandidate(const std::string& name, const std::string& tag, int attempt, bool folder)
{
    const std::string mark = " (" + tag + (attempt > 1 ? " " + std::to_string(attempt) : "") + ")";
    const std::string extension = folder ? std::string() : pathExtension(name);
    if (extension.empty())
        return name + mark;
    // The additional 1 is the dot between stem and extension.
    return name.substr(0, name.size() - extension.size() - 1) + mark + "." + extension;
}

Result<std::string> moveToFreeName(int fromFolder, const std::string& fromName, const std::string& folder,
                                   const std::string& targetName, const std::string& tag)
{
    const char* const kCannotMove = QT_TRANSLATE_NOOP("brellow::Error", "cannot move %2 into %1");
    const UniqueFd target(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // errno is saved before anything else runs, since building the message could change it.
    if (const int error = errno; !target.valid())
        return Error(kCannotMove, folder, error, {escapedString(targetName)});
    const bool isFolder = isFolderAt(fromFolder, fromName);
    // Attempt 0 is the wanted name itself, so up to 1001 names are tried in all.
    for (int attempt = 0; attempt <= kFreeNameAttempts; ++attempt) {
        const std::string name = attempt == 0 ? targetName : freeNameCandidate(targetName, tag, attempt, isFolder);
        // The rename itself finds out whether the name is free. Checking beforehand would leave a
        // gap in which another program could take it.
        if (renameNoReplace(fromFolder, fromName, target.get(), name))
            return joinPath(folder, name);
        // Only a taken name leads to another try. Other codes go back to the caller in the Error,
        // where restoreAsFile looks for EXDEV to switch to a copy.
        if (const int error = errno; error != EEXIST)
            return Error(kCannotMove, folder, error, {escapedString(targetName)});
    }
    return Error(kCannotMove, folder, EEXIST, {escapedString(targetName)});
}

namespace {

// Times the removal of a work tree is tried: remove_all stops at the first
// entry it cannot remove, and a failure of the moment (an interrupted call,
// a disk that answers again) must not leave the folder in the user's folder.
constexpr int kRemovalAttempts = 3;

} // namespace

void removeWorkTree(const std::string& folder)
{
    std::error_code ignored;
    // Archives can hold folders without write or search permission, whose contents could not be
    // deleted. Errors are ignored here because remove_all reports what really stays. With
    // nofollow, a link's target keeps its mode.
    const auto writable = [&](const fs::path& path) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
    };
    std::error_code failure;
    for (int attempt = 0; attempt < kRemovalAttempts; ++attempt) {
        // Also ends the repeated attempts once the folder is gone, and refuses to work through a
        // link in its place.
        if (!fs::is_directory(fs::symlink_status(folder, ignored)))
            return;
        writable(folder);
        // The iterator enters a folder only when it is advanced, so the body has already opened up
        // its permissions by then.
        for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ignored), end;
             it != end; it.increment(ignored)) {
            if (fs::is_directory(it->symlink_status(ignored)))
                writable(it->path());
        }
        failure.clear();
        // remove_all reports failure as the largest value of its count type, besides setting the
        // error code.
        if (fs::remove_all(folder, failure) != static_cast<std::uintmax_t>(-1) && !failure)
            return;
    }
    // What is left is taken for a leftover by the next restore or extract here.
    logLine("Could not remove the work folder " + escapedString(folder) + ": " + failure.message());
}

Result<InspectedArchive> inspectArchive(const std::string& sevenZip, const std::string& archivePath)
{
    auto archive = openRegularFile(archivePath);
    if (!archive)
        return std::move(archive).error();
    // Lists through the descriptor that is returned with the listing, so later steps unpack the
    // very file described here, even if the path has come to name another.
    auto listed = listArchive(sevenZip, archive->get());
    if (!listed)
        return std::move(listed).error();
    return InspectedArchive {std::move(*archive), std::move(*listed)};
}

Result<UnpackedArchive> UnpackedArchive::unpack(const std::string& sevenZip, InspectedArchive archive,
                                                const std::string& parentFolder)
{
    const UniqueFd parent(::open(parentFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot open %1"), parentFolder);
    // Comes before the work folder is made, so a refused archive leaves nothing to clean up.
    if (auto refused = refusal(archive.listing, parent.get(), parentFolder); !refused)
        return std::move(refused).error();

    // Missing confinement is only noted, and unpacking goes on without it.
    if (!confinementAvailable())
        noteMissingConfinement();
    // An entry inside a link of the same archive would be written through
    // the link: refused from the listing, so that a confined archiver (which
    // would fail on it) and an unconfined one (which nothing would stop) give
    // the same precise reason.
    if (const auto through = entryThroughLink(archive.listing))
        return Error(QT_TRANSLATE_NOOP("brellow::Error",
                                       "its entry %1 lies inside a link that the archive holds too; it is not "
                                       "unpacked"),
                     *through);
    // Made inside the destination folder, so that moving the entries out is a rename on one file
    // system. From here on, an early return destroys work and with it whatever was unpacked so
    // far.
    auto work = WorkFolder::create(parentFolder);
    if (!work)
        return std::move(work).error();
    const std::string items = work->items();
    // -aou: an entry name the archive holds twice keeps both versions (the
    // later one renamed), since the work folder starts empty. Confined, the
    // archiver can write only there; links are kept as they are.
    std::vector<std::string> arguments {"x", "-aou", "-o" + items, "-spd", kNoPasswordOption};
    if (auto keepLinks = keepLinksOptionOf(sevenZip))
        arguments.push_back(std::move(*keepLinks));
    // The archiver is given the path of the open descriptor instead of the archive's own, and "--"
    // ends the options before it.
    arguments.insert(arguments.end(), {"--", descriptorPath(archive.fd.get())});
    ChildStreams streams;
    streams.discardOutput = true;
    streams.passOn = archive.fd.get();
    streams.writeOnlyBeneath = items;
    auto child = ChildProcess::spawn(sevenZip, arguments, streams);
    if (!child)
        return std::move(child).error();
    // The exit status is asked for only after the child has been waited for. The unpacked files
    // are not used unless it succeeded.
    child->reap();
    if (!child->exitStatus().succeeded())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "the archiver ended with %2"), {}, 0,
                     {child->exitStatus().argument()});
    if (!archive.listing.linkPaths.empty()) {
        if (auto links = restoreAbsoluteLinks(sevenZip, archive.fd.get(), archive.listing, items); !links)
            return std::move(links).error();
    }
    // The descriptor is handed over only now, after its last use here. The work folder now lives
    // as long as the returned object.
    UnpackedArchive unpacked(std::move(archive.fd), std::move(*work));
    const UniqueFd itemsFd(::open(items.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Read from the disk and not from the listing, because -aou may have given an entry another
    // name.
    if (!itemsFd.valid() || !listFolderNames(itemsFd.get(), unpacked.mEntries))
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot read the work folder %1"), items);
    // The order in which a folder is read is arbitrary; sorting makes extraction place the entries
    // in the same order each time.
    std::sort(unpacked.mEntries.begin(), unpacked.mEntries.end());
    return unpacked;
}

Result<std::string> UnpackedArchive::moveOut(const std::string& entry, const std::string& folder,
                                             const std::string& targetName, const std::string& tag)
{
    const UniqueFd work(::open(mWork.items().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!work.valid())
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot read the work folder %1"), mWork.items());
    // The entry leaves the work folder by this rename, so the cleanup later deletes only what was
    // not moved out.
    return moveToFreeName(work.get(), entry, folder, targetName, tag);
}

} // namespace brellow
