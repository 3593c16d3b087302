#include "Remover.h"

#include "FileKind.h"
#include "FolderListing.h"
#include "Overwrite.h"
#include "RenameNoReplace.h"
#include "SecureRemovalName.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace brellow::srm {

namespace {

// Errors that mean "there is nothing by that name", which -f keeps quiet.
bool isMissing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

bool sameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Strips trailing slashes and splits into the parent folder and the last name.
void splitPath(std::string path, std::string& parent, std::string& name)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        parent = ".";
        name = path;
        return;
    }
    parent = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// Grants the owner the given permission bits, as removal tools do before
// giving up on a read-only entry. Never follows a symbolic link.
void addOwnerBits(int dirFd, const std::string& name, const struct stat& st, mode_t bits)
{
    if ((st.st_mode & bits) == bits)
        return;
    ::fchmodat(dirFd, name.c_str(), (st.st_mode & 07777) | bits, AT_SYMLINK_NOFOLLOW);
}

// Opens the regular file `name` for writing, guaranteeing that the opened
// inode is the one `st` describes: the name is pinned with O_PATH first and
// the pinned inode reopened, so a device or fifo swapped in meanwhile is never
// opened. Returns the descriptor, or -1 with errno set.
UniqueFd openPinned(int pinned)
{
    const std::string self = "/proc/self/fd/" + std::to_string(pinned);
    const int base = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(self.c_str(), base | O_NOATIME);
    if (fd < 0 && errno == EPERM) // O_NOATIME needs ownership
        fd = ::open(self.c_str(), base);
    return UniqueFd(fd);
}

// Fallback without /proc: open by name, refusing to block or to keep anything
// but the expected regular file.
UniqueFd openByName(int dirFd, const std::string& name, const struct stat& st)
{
    UniqueFd fd(::openat(dirFd, name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
    struct stat now {};
    if (fd && (::fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode) || !sameInode(now, st))) {
        errno = EAGAIN;
        return {};
    }
    return fd;
}

UniqueFd openForOverwrite(int dirFd, const std::string& name, const struct stat& st)
{
    UniqueFd pinned(::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!pinned)
        return {};
    struct stat now {};
    if (::fstat(pinned.get(), &now) != 0)
        return {};
    if (!S_ISREG(now.st_mode) || !sameInode(now, st)) {
        errno = EAGAIN;
        return {};
    }
    UniqueFd fd = openPinned(pinned.get());
    if (!fd && errno == EACCES) {
        addOwnerBits(dirFd, name, now, S_IWUSR);
        fd = openPinned(pinned.get());
    }
    if (!fd && errno == ENOENT) // no /proc
        fd = openByName(dirFd, name, st);
    return fd;
}

} // namespace

bool Remover::fail(const std::string& shown, const std::string& reason)
{
    std::fprintf(stderr, "srm: %s: %s\n", shown.c_str(), reason.c_str());
    return false;
}

bool Remover::failErrno(const std::string& shown, int error)
{
    if (error == EAGAIN)
        return fail(shown, "changed while being removed");
    return fail(shown, std::strerror(error));
}

void Remover::reportRemoved(const std::string& shown)
{
    if (options_.verbose)
        std::printf("srm: %s: removed\n", shown.c_str());
}

bool Remover::removeNamed(const std::string& path)
{
    if (path.empty())
        return options_.force || failErrno(path, ENOENT);
    std::string parent, name;
    splitPath(path, parent, name);
    if (name.empty())
        return fail(path, "refusing to remove the root folder");
    if (name == "." || name == "..")
        return fail(path, "refusing to remove '.' or '..'");

    UniqueFd parentFd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat parentStat {};
    if (!parentFd || ::fstat(parentFd.get(), &parentStat) != 0)
        return (options_.force && isMissing(errno)) || failErrno(path, errno);
    struct stat st {};
    if (::fstatat(parentFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return (options_.force && isMissing(errno)) || failErrno(path, errno);
    return removeEntry(parentFd.get(), name, path, st, parentStat.st_dev);
}

bool Remover::removeEntry(int dirFd, const std::string& name, const std::string& shown, const struct stat& st,
                          dev_t parentDevice)
{
    if (S_ISDIR(st.st_mode)) {
        if (!options_.recursive)
            return fail(shown, "is a directory");
        return removeTree(dirFd, name, shown, st, parentDevice);
    }
    if (S_ISREG(st.st_mode))
        return removeFile(dirFd, name, shown, st);
    // Fifos, sockets and devices are refused and never opened: opening one can
    // block for ever or act on hardware, and there is no data of ours to wipe.
    if (const char* kind = specialFileKind(st.st_mode))
        return fail(shown, std::string("is a ") + kind + "; not removed");
    // A symbolic link: the name goes, nothing is written through it.
    return unlinkEntry(dirFd, name, shown, 0);
}

// The file is first renamed to a random hidden name. That hides the old name
// from the folder, and it proves the entry can be unlinked, so
// a file that would stay behind anyway is never overwritten. The overwritten
// file is not truncated: unlinking the last link frees its blocks.
//
// A file with other hard links is only unlinked: its data stays reachable
// through the other names, which were never asked to be removed.
bool Remover::removeFile(int dirFd, const std::string& name, const std::string& shown, const struct stat& st)
{
    if (st.st_nlink > 1)
        return unlinkEntry(dirFd, name, shown, 0);
    int error = 0;
    const std::string hidden = hideName(dirFd, name, error);
    if (error)
        return isMissing(error) || failErrno(shown, error);
    if (!overwriteEntry(dirFd, hidden, shown, st)) {
        if (hidden != name)
            renameNoReplaceDirect(dirFd, hidden, dirFd, name);
        return false;
    }
    return unlinkEntry(dirFd, hidden, shown, 0);
}

bool Remover::overwriteEntry(int dirFd, const std::string& name, const std::string& shown, const struct stat& st)
{
    if (st.st_size == 0)
        return true;
    UniqueFd fd = openForOverwrite(dirFd, name, st);
    if (!fd)
        return failErrno(shown, errno);
    struct stat now {};
    if (::fstat(fd.get(), &now) != 0)
        return failErrno(shown, errno);
    if (!S_ISREG(now.st_mode) || !sameInode(now, st))
        return failErrno(shown, EAGAIN);
    // A link made since the first look: the data belongs to that name too.
    if (now.st_nlink > 1)
        return true;
    PassObserver observer;
    if (options_.verbose) {
        observer = [&shown](std::size_t number, std::size_t count, const Pass& pass) {
            std::printf("srm: %s: pass %zu/%zu (%s)\n", shown.c_str(), number, count, pass.describe().c_str());
        };
    }
    if (int error = overwriteFile(fd.get(), now.st_size, options_.level, random_, observer))
        return failErrno(shown, error);
    return true;
}

// Renames `name` to an unused random name (SecureRemovalName.h) and returns
// the new name; returns `name` unchanged where the file system cannot rename
// without replacing. Sets `error` when the rename is refused.
// The name is hidden, so a program walking the folder meanwhile never takes
// the half-overwritten file for an item of its own, and it has a fixed form,
// so that what an interrupted run left can be recognised and removed.
std::string Remover::hideName(int dirFd, const std::string& name, int& error)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string candidate = secureRemovalName([this] { return random_.next(); });
        if (renameNoReplaceDirect(dirFd, name, dirFd, candidate))
            return candidate;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            error = errno;
        break;
    }
    return name;
}

bool Remover::removeTree(int dirFd, const std::string& name, const std::string& shown, const struct stat& st,
                         dev_t parentDevice)
{
    addOwnerBits(dirFd, name, st, S_IRWXU);
    UniqueFd folder(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder)
        return isMissing(errno) || failErrno(shown, errno);
    struct stat now {};
    if (::fstat(folder.get(), &now) != 0)
        return failErrno(shown, errno);
    // A file system mounted inside the tree is not ours to empty.
    if (now.st_dev != parentDevice)
        return fail(shown, "is on another file system; not removed");
    if (!removeChildren(folder.get(), shown, now.st_dev))
        return false;
    folder.reset();
    return unlinkEntry(dirFd, name, shown, AT_REMOVEDIR);
}

bool Remover::removeChildren(int folderFd, const std::string& shown, dev_t device)
{
    std::vector<std::string> names;
    if (!listFolderNames(folderFd, names))
        return failErrno(shown, errno);
    bool allGone = true;
    for (const std::string& child : names) {
        const std::string childShown = shown + (shown.back() == '/' ? "" : "/") + child;
        struct stat st {};
        if (::fstatat(folderFd, child.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (!isMissing(errno))
                allGone = failErrno(childShown, errno) && allGone;
            continue;
        }
        allGone = removeEntry(folderFd, child, childShown, st, device) && allGone;
    }
    return allGone;
}

bool Remover::unlinkEntry(int dirFd, const std::string& name, const std::string& shown, int flags)
{
    if (::unlinkat(dirFd, name.c_str(), flags) != 0 && errno != ENOENT)
        return failErrno(shown, errno);
    reportRemoved(shown);
    return true;
}

} // namespace brellow::srm
