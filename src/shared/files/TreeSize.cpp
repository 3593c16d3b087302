/*
 * Adds up a tree's sizes in one callback that walkTree runs per node; the overload taking only a
 * path opens the holding folder first and passes it on.
 */
#include "TreeSize.h"

#include "TreeWalk.h"

#include <set>
#include <utility>

namespace brellow {

TreeSize measureTree(const std::string& path)
{
    const UniqueFd holder = openFolderHolding(path);
    return holder ? measureTree(holder.get(), path) : TreeSize {};
}

TreeSize measureTree(int holder, const std::string& path)
{
    TreeSize size;
    std::set<std::pair<dev_t, ino_t>> linked;
    walkTree(holder, path, [&](const TreeNode& node) {
        const struct stat& info = node.info;
        if (S_ISREG(info.st_mode))
            size.apparent += static_cast<std::uint64_t>(info.st_size);
        // A file with several names takes its blocks once.
        if (!S_ISDIR(info.st_mode) && info.st_nlink > 1 && !linked.insert({info.st_dev, info.st_ino}).second)
            return;
        // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks add
        // 4096.
        size.allocated += static_cast<std::uint64_t>(info.st_blocks) * 512;
    });
    return size;
}

} // namespace brellow
