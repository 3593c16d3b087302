/*
 * Gathers packed entries until a count or an age limit is reached, hands them over all at once,
 * and gets archives onto the disk. The member functions share one list and the time of its first
 * entry. The static ones use no batch state: one starts writing a single file early, the other
 * syncs file systems and returns the first failure as text.
 */
#include "PassBatch.h"

#include "MyExtensions.h"
#include "TrashInfo.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace brellow {

namespace {

// The folders whose file systems hold what a batch wrote: each archive's
// folder, and beside a files/ folder its info/ folder.
std::set<std::string> foldersWritten(const std::vector<std::string>& archivePaths)
{
    std::set<std::string> folders;
    for (const auto& archivePath : archivePaths) {
        const std::string folder = parentPath(archivePath);
        // A folder met before is skipped, its info folder being in the set already: 64 archives in
        // one files/ folder give two folders.
        if (!folders.insert(folder).second)
            continue;
        if (folder.ends_with("/files"))
            folders.insert(trashinfo::infoFolderOf(folder));
    }
    return folders;
}

} // namespace

void PassBatch::add(Packed packed)
{
    // The age counts from the first entry, so later ones never extend the wait; after take() the
    // next add starts it anew.
    if (mPacked.empty())
        mFirstPacked = std::chrono::steady_clock::now();
    mPacked.push_back(std::move(packed));
}

bool PassBatch::full() const
{
    return mPacked.size() >= kMaxItems ||
           (!mPacked.empty() && std::chrono::steady_clock::now() - mFirstPacked >= kMaxPacking);
}

std::vector<PassBatch::Packed> PassBatch::take()
{
    std::vector<Packed> taken;
    taken.swap(mPacked);
    return taken;
}

std::string PassBatch::makeDurable(const std::vector<std::string>& archivePaths)
{
    std::set<dev_t> synced;
    for (const std::string& folder : foldersWritten(archivePaths)) {
        UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat info {};
        if (!fd) {
            // A missing info folder: no trash info was written there.
            if (errno == ENOENT && folder.ends_with("/info"))
                continue;
            return folder + ": " + std::strerror(errno);
        }
        if (::fstat(fd.get(), &info) != 0)
            return folder + ": " + std::strerror(errno);
        // A files/ folder and its info/ on one file system share a device number, so the second
        // needs no further syncfs.
        if (synced.count(info.st_dev))
            continue;
        if (::syncfs(fd.get()) != 0)
            return folder + ": " + std::strerror(errno);
        synced.insert(info.st_dev);
    }
    return {};
}

PassBatch::Written PassBatch::startWriteOut(const std::string& archivePath)
{
    struct stat info {};
    if (::lstat(archivePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const Written written {static_cast<std::uint64_t>(info.st_size), info.st_ino};
    if (info.st_size < kWriteOutFrom)
        return written;
    // Best effort: the sync at the commit is what guarantees the data.
    UniqueFd fd(::open(archivePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // A length of 0 means up to the end of the file.
    if (fd)
        ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    return written;
}

} // namespace brellow
