/*
 * Measures a tree by walking it through open folder descriptors. walkTree splits the starting
 * path, notes the device of the starting node and hands both to visitNode, which reports a node
 * before its children and recurses. measureTree adds up what it is handed and remembers
 * hard-linked inodes for the length of one walk.
 */
#include "TreeSize.h"

#include "FolderListing.h"
#include "UniqueFd.h"

#include <fcntl.h>

#include <set>
#include <utility>
#include <vector>

namespace brellow {

namespace {

using Visitor = std::function<void(const std::string& path, const struct stat&)>;

void visitNode(int folder, const std::string& name, const std::string& path, dev_t device, const Visitor& visit)
{
    struct stat info {};
    // A folder on which another file system is mounted has a different st_dev, so it is neither
    // reported nor entered.
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_dev != device)
        return;
    visit(path, info);
    if (!S_ISDIR(info.st_mode))
        return;
    UniqueFd inner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<std::string> names;
    if (!inner || !listFolderNames(inner.get(), names))
        return;
    for (const std::string& child : names)
        visitNode(inner.get(), child, path + "/" + child, device, visit);
}

} // namespace

void walkTree(const std::string& path, const Visitor& visit)
{
    const auto slash = path.rfind('/');
    // "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" is looked up in ".".
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    UniqueFd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder || ::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    visitNode(folder.get(), name, path, info.st_dev, visit);
}

TreeSize measureTree(const std::string& path)
{
    TreeSize size;
    std::set<std::pair<dev_t, ino_t>> linked;
    walkTree(path, [&](const std::string&, const struct stat& info) {
        if (S_ISREG(info.st_mode))
            size.apparent += static_cast<std::uint64_t>(info.st_size);
        // A file with several names takes its blocks once.
        if (!S_ISDIR(info.st_mode) && info.st_nlink > 1 && !linked.insert({info.st_dev, info.st_ino}).second)
            return;
        // st_blocks counts units of 512 bytes, whatever the block size of the file system.
        size.allocated += static_cast<std::uint64_t>(info.st_blocks) * 512;
    });
    return size;
}

} // namespace brellow
