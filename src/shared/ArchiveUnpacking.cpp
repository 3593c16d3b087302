/*
 * Unpacks an archive in two stages and lets its entries be moved out one by one. inspectArchive()
 * opens and lists the file; unpack() takes that result over, refuses it or runs the archiver in a
 * new work folder, and returns an object that owns the folder. moveOut() renames entries out of it
 * through moveToFreeName(), and the destructor deletes what remains. The open descriptor travels
 * through both stages, so the file that was listed is the one unpacked, even if its path has since
 * come to name another.
 */
#include "ArchiveUnpacking.h"

#include "ArchiverListing.h"
#include "ChildProcess.h"
#include "FolderListing.h"
#include "FolderRoom.h"
#include "MyExtensions.h"
#include "RegularFile.h"
#include "RenameNoReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace brellow {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWorkFolderPattern = "/.brellow-unpack-XXXXXX";
// Free names tried before giving up.
constexpr int kFreeNameAttempts = 1000;

// Adds without wrapping: a sum past the largest 64-bit value stays at that value, so a huge total
// cannot come out small and pass the room check.
std::uint64_t saturatedAdd(std::uint64_t a, std::uint64_t b)
{
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// What the entries take on disk: each file's size rounded up to whole blocks.
std::uint64_t spaceNeeded(const ArchiveListing& listing, std::uint64_t blockSize)
{
    std::uint64_t total = 0;
    for (const std::uint64_t size : listing.sizes) {
        // With 4096-byte blocks, 5000 bytes give 1 + 1 = 2 blocks, so 8192 bytes; 4096 bytes give
        // 1 block and an empty file gives 0.
        const std::uint64_t blocks = size / blockSize + (size % blockSize != 0);
        total = saturatedAdd(total, blocks > std::numeric_limits<std::uint64_t>::max() / blockSize
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : blocks * blockSize);
    }
    return total;
}

// Why the archive must not be unpacked into folder, or nothing.
std::optional<std::string> refusal(const ArchiveListing& listing, int folder, const std::string& folderPath)
{
    // Has to come first: listArchive() returns an encrypted archive even when the archiver failed,
    // so its counts and sizes may be incomplete.
    if (listing.encrypted)
        return std::string("it is encrypted; extract it with 7za yourself");
    if (listing.antiItems)
        return std::string("it holds anti-items (entries that delete files where it is unpacked); it is not unpacked");
    const auto room = roomIn(folder);
    if (!room)
        return "the free space in " + escapedString(folderPath) + " cannot be read: " + std::strerror(errno);
    const std::uint64_t needed = spaceNeeded(listing, room->blockSize);
    if (needed > room->freeBytes)
        return "it unpacks to " + sizeText(needed) + " but only " + sizeText(room->freeBytes) + " are free in " +
               escapedString(folderPath);
    // The work folder takes one inode too.
    if (room->freeInodes && listing.entries >= *room->freeInodes)
        return "it holds " + std::to_string(listing.entries) + " entries but only " +
               std::to_string(*room->freeInodes) + " more fit in " + escapedString(folderPath);
    return std::nullopt;
}

// A link to a folder does not count as a folder, nor does a name whose status cannot be read.
bool isFolderAt(int folder, const std::string& name)
{
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string freeNameCandidate(const std::string& name, const std::string& tag, int attempt, bool folder)
{
    const std::string mark = " (" + tag + (attempt > 1 ? " " + std::to_string(attempt) : "") + ")";
    const std::string extension = folder ? std::string() : pathExtension(name);
    if (extension.empty())
        return name + mark;
    // The extension comes without its dot, hence the extra 1. For "notes.txt" with tag "old", 9 -
    // 3 - 1 = 5 characters stay, which gives "notes (old).txt", and "notes (old 2).txt" on attempt
    // 2.
    return name.substr(0, name.size() - extension.size() - 1) + mark + "." + extension;
}

std::optional<std::string> moveToFreeName(int fromFolder, const std::string& fromName, const std::string& folder,
                                          const std::string& targetName, const std::string& tag)
{
    const UniqueFd target(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.valid())
        return std::nullopt;
    const bool isFolder = isFolderAt(fromFolder, fromName);
    // Attempt 0 is the plain targetName, then come the marked names. The rename itself finds out
    // whether a name is taken, so no other process can claim it between a check and the move.
    for (int attempt = 0; attempt <= kFreeNameAttempts; ++attempt) {
        const std::string name = attempt == 0 ? targetName : freeNameCandidate(targetName, tag, attempt, isFolder);
        if (renameNoReplace(fromFolder, fromName, target.get(), name))
            return folder + "/" + name;
        // Only a taken name leads to another try; other errors end the search at once, with errno
        // telling the caller why.
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

// Works as far as it can and reports no errors. If folder is itself a link or does not exist,
// nothing is touched.
void removeWorkTree(const std::string& folder)
{
    std::error_code ignored;
    const auto writable = [&](const fs::path& path) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
    };
    if (!fs::is_directory(fs::symlink_status(folder, ignored)))
        return;
    writable(folder);
    // The iterator enters a folder only on the next increment, so each one is made writable before
    // its contents are read. Deleting a file needs write permission on its folder, not on the
    // file, so files are left alone.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ignored), end;
         it != end; it.increment(ignored)) {
        if (fs::is_directory(it->symlink_status(ignored)))
            writable(it->path());
    }
    fs::remove_all(folder, ignored);
}

std::variant<InspectedArchive, std::string> inspectArchive(const std::string& sevenZip, const std::string& archivePath)
{
    std::string why;
    UniqueFd archive = openRegularFile(archivePath, why);
    if (!archive.valid())
        return why;
    auto listed = listArchive(sevenZip, archive.get());
    if (auto* reason = std::get_if<std::string>(&listed))
        return std::move(*reason);
    return InspectedArchive {std::move(archive), std::move(std::get<ArchiveListing>(listed))};
}

std::variant<UnpackedArchive, std::string> UnpackedArchive::unpack(const std::string& sevenZip,
                                                                   InspectedArchive archive,
                                                                   const std::string& parentFolder)
{
    const UniqueFd parent(::open(parentFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        return "cannot open " + escapedString(parentFolder) + ": " + std::strerror(errno);
    if (auto reason = refusal(archive.listing, parent.get(), parentFolder))
        return std::move(*reason);

    // Being inside parentFolder puts the work folder on the file system whose room was just
    // checked. mkdtemp() writes the final name into this string.
    std::string workFolder = parentFolder + kWorkFolderPattern;
    if (!::mkdtemp(workFolder.data()))
        return "cannot create a work folder in " + escapedString(parentFolder) + ": " + std::strerror(errno);
    // -aou: an entry name the archive holds twice keeps both versions (the
    // later one renamed), since the work folder starts empty.
    ChildStreams streams;
    streams.discardOutput = true;
    streams.passOn = archive.fd.get();
    int error = 0;
    // The child opens the archive through its own /proc/self/fd, which works only because passOn
    // keeps that number open in it. -spd turns off wildcard matching in names, and "--" ends the
    // options.
    auto child = ChildProcess::spawn(sevenZip,
                                     {"x", "-aou", "-o" + workFolder, "-spd", kNoPasswordOption, "--",
                                      descriptorPath(archive.fd.get())},
                                     streams, error);
    if (!child) {
        // No object owns the work folder yet, so each failure up to the construction of unpacked
        // must remove it by hand.
        removeWorkTree(workFolder);
        return "the archiver " + escapedString(sevenZip) + " could not be started: " + std::strerror(error);
    }
    child->reap();
    if (!child->exitStatus().succeeded()) {
        removeWorkTree(workFolder);
        return "the archiver ended with " + child->exitStatus().describe();
    }
    // From here on the destructor removes the work folder, also on the early return below.
    UnpackedArchive unpacked(std::move(archive.fd), workFolder, {});
    const UniqueFd work(::open(workFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!work.valid() || !listFolderNames(work.get(), unpacked.mEntries))
        return "cannot read the work folder " + escapedString(workFolder) + ": " + std::strerror(errno);
    // Directory order is arbitrary; sorting gives the caller the same order each time.
    std::sort(unpacked.mEntries.begin(), unpacked.mEntries.end());
    return unpacked;
}

// The source's folder name must end up empty, or its destructor would delete the tree the new
// object now owns. A plain string move does not promise that, hence the exchange.
UnpackedArchive::UnpackedArchive(UnpackedArchive&& other) noexcept
    : mArchive(std::move(other.mArchive)), mWorkFolder(std::exchange(other.mWorkFolder, {})),
      mEntries(std::move(other.mEntries))
{
}

UnpackedArchive::~UnpackedArchive()
{
    if (!mWorkFolder.empty())
        removeWorkTree(mWorkFolder);
}

// The entry stays in entries() after it has moved, so entryPath() no longer leads to it.
std::optional<std::string> UnpackedArchive::moveOut(const std::string& entry, const std::string& folder,
                                                    const std::string& targetName, const std::string& tag)
{
    const UniqueFd work(::open(mWorkFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!work.valid())
        return std::nullopt;
    return moveToFreeName(work.get(), entry, folder, targetName, tag);
}

} // namespace brellow
