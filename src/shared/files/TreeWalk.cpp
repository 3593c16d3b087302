/*
 * Walks a tree depth first, handing each node to a visitor before its children. visitNode stats
 * one name and asks the visitor; enterFolder opens a folder, has listFolder append its names to
 * the shared buffers, sorts them and calls visitNode for each, so the two recurse into each other.
 * Names are passed on as offsets, since the buffer can move as it grows. The walkTree functions
 * wrap a plain callback in a visitor that stays on the entry's device.
 */
#include "TreeWalk.h"

#include "MyExtensions.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brellow {

namespace {

bool isDotOrDotDot(const char* name)
{
    // name[2] is read only when name[1] is a dot, so a short name is not read past its end; ".a"
    // and "..." are ordinary names.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

std::string TreeNode::path() const
{
    std::string path;
    forEachPathPiece([&](std::string_view piece) { path += piece; });
    return path;
}

// The walk's state: the names of every folder on the way down, kept one after
// the other (NUL-terminated) in one buffer and dropped when the folder is
// left, and the offsets of the names being walked.
class TreeWalker {
public:
    TreeWalker(std::string_view root, TreeVisitor& visitor) : mRoot(root), mVisitor(visitor)
    {
        mNames.reserve(4096);
        mOrder.reserve(256);
    }

    void walk(int holder)
    {
        const auto slash = mRoot.rfind('/');
        // "/a/b" gives "b", and a path without a slash is the name itself. A trailing slash would
        // leave an empty name, which fstatat refuses with ENOENT.
        const std::string_view name = slash == std::string_view::npos ? mRoot : mRoot.substr(slash + 1);
        mNames.append(name);
        mNames.push_back('\0');
        visitNode(holder, 0, 0);
    }

private:
    TreeNode node(const struct stat& info, int folder, std::uint32_t offset, int depth) const
    {
        // Built anew for each call to the visitor: the name points into mNames, which may move
        // when a folder's names are appended.
        return TreeNode(info, std::string_view(mNames.data() + offset), depth, folder, mRoot, mLineage, mNames.data());
    }

    void visitNode(int folder, std::uint32_t offset, int depth)
    {
        // The entry's path is the walked path itself; below it, the names add up.
        if (depth > 0)
            mLineage.push_back(offset);
        struct stat info {};
        if (::fstatat(folder, mNames.data() + offset, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Kept before the visitor runs, whose own calls may overwrite errno.
            const int error = errno;
            mVisitor.unreadable(node(info, folder, offset, depth), TreeVisitor::Failure::Stat, error);
        } else if (mVisitor.visit(node(info, folder, offset, depth)) && S_ISDIR(info.st_mode)) {
            enterFolder(folder, offset, depth, info);
        }
        if (depth > 0)
            mLineage.pop_back();
    }

    void enterFolder(int parent, std::uint32_t offset, int depth, const struct stat& info)
    {
        // A folder replaced by a link since the fstatat fails to open here. The descriptor stays
        // open while the children are walked, so a walk holds one for each level.
        UniqueFd folder(::openat(parent, mNames.data() + offset, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder) {
            const int error = errno;
            mVisitor.unreadable(node(info, parent, offset, depth), TreeVisitor::Failure::Open, error);
            return;
        }
        // What lies from these marks on belongs to this folder. With 3 offsets already in mOrder
        // and 2 children, the loop below runs over 3 and 4, and the last resize goes back to 3.
        const std::size_t namesMark = mNames.size();
        const std::size_t orderMark = mOrder.size();
        if (!listFolder(folder.get())) {
            const int error = errno;
            // Drops a partly read listing; the folder's own name lies before the mark and survives
            // for the report.
            mNames.resize(namesMark);
            mOrder.resize(orderMark);
            mVisitor.unreadable(node(info, parent, offset, depth), TreeVisitor::Failure::List, error);
            return;
        }
        // Listing order can change without any change of content.
        const char* names = mNames.data();
        std::sort(mOrder.begin() + static_cast<std::ptrdiff_t>(orderMark), mOrder.end(),
                  [names](std::uint32_t a, std::uint32_t b) { return std::strcmp(names + a, names + b) < 0; });
        // The children's own walks add to both buffers and take back what they added.
        const std::size_t orderEnd = mOrder.size();
        // By index, not iterator: a child folder appends to mOrder and may reallocate it.
        for (std::size_t i = orderMark; i < orderEnd; ++i)
            visitNode(folder.get(), mOrder[i], depth + 1);
        mNames.resize(namesMark);
        mOrder.resize(orderMark);
    }

    // Appends the folder's names to mNames and their offsets to mOrder; false
    // with errno set when it cannot be read to its end.
    bool listFolder(int folder)
    {
        while (true) {
            const ssize_t got = ::getdents64(folder, mListing, sizeof mListing);
            if (got == 0)
                return true;
            if (got < 0)
                return false;
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(mListing + at);
                // Moves on before the skip below, which would otherwise meet the same record
                // forever.
                at += entry->d_reclen;
                if (isDotOrDotDot(entry->d_name))
                    continue;
                mOrder.push_back(static_cast<std::uint32_t>(mNames.size()));
                mNames.append(entry->d_name);
                mNames.push_back('\0');
            }
        }
    }

    std::string_view mRoot;
    TreeVisitor& mVisitor;
    std::string mNames;
    std::vector<std::uint32_t> mOrder;
    std::vector<std::uint32_t> mLineage;
    // Aligned because the records are read in place. One buffer serves all levels, as listFolder
    // has copied the names out before a child folder is listed.
    alignas(struct dirent64) char mListing[16384];
};

UniqueFd openFolderHolding(const std::string& path)
{
    const std::string parent = parentPath(path);
    // O_PATH needs no read permission on the folder itself.
    return UniqueFd(::open(parent.empty() ? "." : parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

void walkTreeAt(int holder, const std::string& path, TreeVisitor& visitor)
{
    TreeWalker(path, visitor).walk(holder);
}

void walkTree(const std::string& path, const std::function<void(const TreeNode& node)>& visit)
{
    const UniqueFd holder = openFolderHolding(path);
    if (holder)
        walkTree(holder.get(), path, visit);
}

void walkTree(int holder, const std::string& path, const std::function<void(const TreeNode& node)>& visit)
{
    class SameFileSystem : public TreeVisitor {
    public:
        explicit SameFileSystem(const std::function<void(const TreeNode&)>& visit) : mVisit(visit) {}
        bool visit(const TreeNode& node) override
        {
            // The entry comes first in a walk, so mDevice is set before a child is compared. An
            // entry that is itself a mount point is thus walked on its own device.
            if (node.depth == 0)
                mDevice = node.info.st_dev;
            else if (node.info.st_dev != mDevice)
                return false;
            mVisit(node);
            return true;
        }

    private:
        const std::function<void(const TreeNode&)>& mVisit;
        dev_t mDevice = 0;
    };

    SameFileSystem sameFileSystem(visit);
    walkTreeAt(holder, path, sameFileSystem);
}

} // namespace brellow
