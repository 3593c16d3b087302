#include "PassRecovery.h"

#include "AnythingAt.h"
#include "ArchiveInfo.h"
#include "FolderListing.h"
#include "ItemPacker.h"
#include "Log.h"
#include "MyExtensions.h"
#include "RemovalJournal.h"
#include "ReportedRemoval.h"
#include "SecureRemovalName.h"
#include "TrashInfo.h"

#include <sys/stat.h>

namespace brellow {

PassRecovery::PassRecovery(ItemPacker& packer, ReportedRemoval& removal)
    : mPacker(packer)
    , mRemoval(removal)
{
}

void PassRecovery::finishInterruptedRemoval(const Settings& settings)
{
    const auto removals = removaljournal::pending();
    for (const auto& removal : removals) {
        // The archive was in place and durable before the removals began: it
        // holds the item.
        struct stat info {};
        if (::lstat(removal.archivePath.c_str(), &info) != 0)
            continue;
        if (anythingAt(removal.entryPath)) {
            logLine("Finishing the interrupted removal of trash item named: " + escapedString(removal.entryPath));
            mRemoval.during([&] { mPacker.removeEntryAfterPacking(removal.entryPath, settings); });
        } else {
            // The removal itself had ended before the kill: only its trash
            // info, which follows the item, is left to take away.
            trashinfo::forgetRemovedItem(removal.entryPath);
        }
    }
    // Dropped only once every noted removal has ended.
    removaljournal::end();
}

void PassRecovery::clearLeftovers(const std::string& trashPath, const Settings& settings)
{
    for (const std::string& name : folderEntryNames(trashPath).value_or(std::vector<std::string> {})) {
        const std::string path = joinPath(trashPath, name);
        if (ItemPacker::isWorkFolder(trashPath, name) && ItemPacker::removeWorkFolder(path))
            logLine("Removed a partial archive left by an interrupted pass: " + escapedString(path));
        // A file of an item that was packed and was being removed securely.
        if (isSecureRemovalName(name))
            mRemoval.removeReportingProgress(path, settings);
    }
    const auto notAfter = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - kOrphanInfoAge);
    trashinfo::removeLeftovers(trashPath, notAfter, [](const std::string& infoPath) {
        logLine("Removed trash info without its item: " + escapedString(infoPath));
    });
}

} // namespace brellow
