#include "TrashFolderReader.h"

#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TreeSize.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

namespace {

// The helper writes an archive under this name before it takes its place.
constexpr std::string_view kPackingWorkPrefix = ".brellow-partial-";

} // namespace

TrashFolderReader::TrashFolderReader(std::string filesFolder)
    : mPath(std::move(filesFolder))
    , mFiles(::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    // info/ is never followed through a link, as everywhere trash info is read.
    if (const auto location = trashinfo::locateItem(mPath + "/x"))
        mInfo = trashinfo::openInfoFolder(*location);
}

bool TrashFolderReader::forEachItem(const std::function<void(TrashItem&&)>& visit) const
{
    if (!mFiles)
        return false;
    // A duplicate is read, so that files/ stays open for the fstatat calls.
    const int copy = ::fcntl(mFiles.get(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
    if (!dir) {
        ::close(copy);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && !name.starts_with(kPackingWorkPrefix))
            visit(read(std::string(name)));
        errno = 0;
    }
    return errno == 0;
}

TrashItem TrashFolderReader::read(const std::string& name) const
{
    TrashItem item;
    item.path = mPath + "/" + name;
    item.name = name;
    struct stat status {};
    const bool there = mFiles && ::fstatat(mFiles.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (there)
        item.changed = status.st_mtime;
    const auto info = mInfo ? trashinfo::readItemInfoAt(mInfo.get(), name) : std::nullopt;
    // An archive is Brellow's packed item when its info records the item's size.
    item.packed = info && info->originalSize && isArchiveName(name);
    if (info) {
        item.deleted = trashinfo::parseDeletionDate(info->deletionDate);
        std::string original = trashinfo::originalLocation(item.path, info->path);
        if (item.packed)
            original = packedItemPath(item.path, original);
        if (original.size() > 1 && original.front() == '/' && original.back() != '/') {
            item.originalPath = std::move(original);
            item.name = lastPathComponent(item.originalPath);
        }
    }
    if (item.packed) {
        if (item.originalPath.empty())
            item.name = packedItemName(name);
        item.size = info->originalSize;
        if (there && S_ISREG(status.st_mode))
            item.packedSize = static_cast<std::uint64_t>(status.st_size);
    } else if (there) {
        item.folder = S_ISDIR(status.st_mode);
        // A folder is measured to its end (rare in a packed Trash); a file's
        // size is its fstatat's.
        item.size = item.folder ? measureTree(item.path).apparent
                    : S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size)
                                              : 0;
    }
    return item;
}

} // namespace brellow
