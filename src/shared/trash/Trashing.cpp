/*
 * Moves an item into a Trash on its own file system by renaming it. trashItem finds the trash
 * directory through trashFor, opens files/ and info/, then for each candidate name puts the info
 * in place and renames the item to match. Neither step replaces an existing entry, so a taken name
 * in either folder leads to the next candidate. The info of a failed move is deleted again.
 */
#include "Trashing.h"

#include "ClockTime.h"
#include "MountTable.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "RenameNoReplace.h"
#include "TrashInfo.h"
#include "TrashPlatform.h"
#include "UniqueFd.h"
#include "Xdg.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

namespace {

// Enough for any Trash that is not already full of one name.
constexpr unsigned kNameTries = 10000;

// Where an item goes: the trash directory (holding files/ and info/) and the
// volume top its Path values are relative to (empty for the home Trash).
struct TrashTarget {
    std::string directory;
    std::string top;
};

// The device of path, or of its nearest existing parent: the home Trash may
// not be made yet.
std::optional<dev_t> deviceOf(std::string path)
{
    struct stat status {};
    // Only a missing path makes the search climb, so a data folder not yet made reports the device
    // it would be created on. Any other error, or a missing root, gives nothing.
    while (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT || path == "/" || path.empty())
            return std::nullopt;
        path = parentPath(path);
    }
    return status.st_dev;
}

std::string realFolder(const std::string& folder)
{
    // realpath allocates its result with malloc, hence the free as deleter.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// The mount point whose volume holds path (a real path): the longest mount
// point that is path or one of its parents.
std::string containingMountPoint(const std::string& path)
{
    std::string best = "/";
    for (const trash::MountEntry& mount : trash::parseMountInfo(mountInfoText())) {
        const std::string& point = mount.mountPoint;
        // The next character must be a slash, or "/mnt/a" would seem to hold "/mnt/ab/x". The root
        // already ends in one and is tested apart. The index is in range because an equal path was
        // accepted first.
        const bool holds = point == path || (path.starts_with(point) && (point == "/" || path[point.size()] == '/'));
        if (holds && point.size() > best.size())
            best = point;
    }
    return best;
}

Result<TrashTarget> trashFor(const std::string& realParent, dev_t itemDevice)
{
    const std::string dataHome = xdg::dataHome();
    // An unknown device compares unequal to any real one, so the volume's Trash is tried instead.
    if (!dataHome.empty() && deviceOf(dataHome) == itemDevice) {
        const std::string directory = dataHome + "/Trash";
        // Mode 0700 keeps folders made here private to the user.
        for (const char* folder : {"/files", "/info"}) {
            if (auto made = createDirectoriesAtPath(directory + folder, 0700); !made)
                return std::move(made).error();
        }
        return TrashTarget {directory, {}};
    }
    const std::string top = containingMountPoint(realParent);
    const std::optional<std::string> files = trash::volumeTrashFolder(top, ::getuid());
    if (!files)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "the volume at %1 has no Trash folder of yours"), top);
    const std::string directory = parentPath(*files);
    // info/ may be made here, but a missing Trash folder was already refused above.
    if (auto made = createDirectoriesAtPath(directory + "/info", 0700); !made)
        return std::move(made).error();
    return TrashTarget {directory, top};
}

UniqueFd openFolder(const std::string& path)
{
    // O_NOFOLLOW makes the open fail when the folder itself is a link, so entries cannot land
    // somewhere else through it.
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool unreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~' || byte == '/';
}

} // namespace

std::string trashInfoPath(const std::string& path, const std::string& top)
{
    std::string shown = path;
    // With top "/mnt/a", "/mnt/a/x y" is cut to "x y", while "/mnt/ab/x" stays absolute. A top of
    // "/" also leaves the path absolute.
    if (!top.empty() && top != "/" && path.size() > top.size() && path.starts_with(top) && path[top.size()] == '/')
        shown = path.substr(top.size() + 1);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : shown) {
        // As a signed char, a byte above 127 could give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            escaped += c;
            continue;
        }
        escaped += '%';
        // The high half of the byte comes first: a blank is 0x20, so "x y" becomes "x%20y".
        escaped += kHex[byte >> 4];
        escaped += kHex[byte & 0xF];
    }
    return escaped;
}

std::string trashNameCandidate(const std::string& name, unsigned index)
{
    if (index == 0)
        return name;
    const std::string extension = pathExtension(name);
    // The extra 1 drops the dot, which is put back after the number.
    const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
    return stem + "_" + std::to_string(index) + (extension.empty() ? "" : "." + extension);
}

Result<std::string> trashItem(const std::string& path, const std::string& originalPath, std::time_t now)
{
    struct stat item {};
    // lstat finds a link itself, even a dangling one, so the link is what gets trashed. A relative
    // path never reaches lstat and so has no errno of its own; EINVAL is reported for it.
    if (!path.starts_with("/") || ::lstat(path.c_str(), &item) != 0)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot find %1"), path,
                                path.starts_with("/") ? errno : EINVAL);
    // Only the parent is resolved, as resolving the whole path would turn a link into its target.
    // Mount points can be matched only against a real path.
    const std::string realParent = realFolder(parentPath(path));
    if (realParent.empty())
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot find %1"), parentPath(path));
    auto target = trashFor(realParent, item.st_dev);
    if (!target)
        return std::move(target).error();
    const UniqueFd files = openFolder(target->directory + "/files");
    const UniqueFd info = openFolder(target->directory + "/info");
    if (!files || !info)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot open %1"), target->directory);
    struct stat trash {};
    // A rename cannot cross file systems, and files/ may be a mount of its own. Checking the
    // opened folder here refuses the item before any info is written.
    if (::fstat(files.get(), &trash) != 0 || trash.st_dev != item.st_dev)
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "it lies on another file system than %1"),
                     target->directory + "/files");

    const std::string recorded = originalPath.empty() ? path : originalPath;
    // The recorded path is not resolved, so one that reaches the volume through a link outside top
    // is stored absolute.
    const std::string content =
        "[Trash Info]\nPath=" + trashInfoPath(recorded, target->top) + "\nDeletionDate=" + localTimestamp(now) + "\n";
    const std::string name = lastPathComponent(recorded);
    for (unsigned index = 0; index < kNameTries; ++index) {
        const std::string candidate = trashNameCandidate(name, index);
        const std::string infoName = candidate + std::string(trashinfo::kInfoSuffix);
        // The info first, under a name nothing else has: a crash before the
        // item moves leaves an info without an item, which Trash tools ignore.
        auto temp = writeTempFile(info.get(), content);
        if (!temp)
            return std::move(temp).error();
        // A taken info name only moves on to the next candidate; any other failure ends the
        // attempt with the item untouched.
        if (auto placed = moveIntoPlaceWithoutReplacing(info.get(), *temp, infoName); !placed) {
            if (placed.error().code() == EEXIST)
                continue;
            return std::move(placed).error();
        }
        ::fsync(info.get());
        if (renameNoReplace(AT_FDCWD, path, files.get(), candidate))
            return target->directory + "/files/" + candidate;
        // errno is saved before unlinkat can overwrite it. The info must go even when another name
        // will be tried, or it would describe the item already lying under this one.
        const int code = errno;
        ::unlinkat(info.get(), infoName.c_str(), 0);
        if (code != EEXIST)
            return Error(QT_TRANSLATE_NOOP("brellow::Error", "cannot move %1 into the Trash"), path, code);
    }
    return Error(QT_TRANSLATE_NOOP("brellow::Error", "no free name for %1 in the Trash"), path);
}

} // namespace brellow
