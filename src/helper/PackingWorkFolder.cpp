#include "PackingWorkFolder.h"

#include "AnythingAt.h"
#include "FolderListing.h"
#include "MyExtensions.h"
#include "ReportedRemoval.h"
#include "TrashItems.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace brellow {

namespace {

constexpr std::size_t kWorkRandomLength = 6; // mkdtemp's XXXXXX

} // namespace

PackingWorkFolder::PackingWorkFolder(ReportedRemoval& removal) : mRemoval(removal) {}

std::optional<std::string> PackingWorkFolder::newArchive(const std::string& folder, const std::string& extension)
{
    // One work folder per batch: a folder made and removed for every item
    // costs a directory block allocated and freed (and discarded) each time.
    if (!mPath.empty() && parentPath(mPath) != folder)
        close();
    if (mPath.empty()) {
        std::string path = joinPath(folder, std::string(kPackingWorkPrefix) + std::string(kWorkRandomLength, 'X'));
        if (!::mkdtemp(path.data()))
            return std::nullopt;
        mPath = std::move(path);
        mArchives = 0;
    }
    return mPath + "/archive-" + std::to_string(++mArchives) + "." + extension;
}

void PackingWorkFolder::discard(const std::string& workArchive)
{
    // An archiver ended by a cancel before it began writes nothing.
    if (!anythingAt(workArchive))
        return;
    mRemoval.during([&] { ::unlink(workArchive.c_str()); });
}

void PackingWorkFolder::close()
{
    if (mPath.empty())
        return;
    remove(mPath);
    mPath.clear();
}

// A work folder of this program: the pattern mkdtemp fills in, a folder of
// this user, not a link.
bool PackingWorkFolder::isWorkFolder(const std::string& folder, const std::string& name)
{
    if (!name.starts_with(kPackingWorkPrefix) || name.size() != kPackingWorkPrefix.size() + kWorkRandomLength)
        return false;
    struct stat info {};
    const std::string path = joinPath(folder, name);
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

// Removes a work folder: the archiver only ever writes plain files into it.
// Anything else found there is left alone, and so is the folder then.
bool PackingWorkFolder::remove(const std::string& workFolder)
{
    // Once its archive has moved into place the folder is empty: no listing then.
    if (::rmdir(workFolder.c_str()) == 0 || errno == ENOENT)
        return true;
    for (const std::string& name : folderEntryNames(workFolder).value_or(std::vector<std::string> {})) {
        const std::string path = joinPath(workFolder, name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(path.c_str());
    }
    return ::rmdir(workFolder.c_str()) == 0 || errno == ENOENT;
}

} // namespace brellow
