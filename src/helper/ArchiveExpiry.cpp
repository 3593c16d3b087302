// Expiry: archives older than the configured age are removed during passes.

#include "ArchiveExpiry.h"

#include "PassProgress.h"
#include "PassSummary.h"
#include "ProgressReport.h"
#include "ReportedRemoval.h"
#include "Settings.h"
#include "TrashLimit.h"

#include <sys/stat.h>

namespace brellow {

ArchiveExpiry::ArchiveExpiry(PassSummary& summary, PassProgress& progress, ReportedRemoval& removal)
    : mSummary(summary)
    , mProgress(progress)
    , mRemoval(removal)
{
}

bool ArchiveExpiry::hasExpired(const std::string& archivePath, const Settings& settings, Clock::time_point now)
{
    if (!settings.expiryAge())
        return false;
    // A link is judged by its own date, not by its target's.
    const auto trashed = trashlimit::trashedAt(archivePath);
    if (!trashed)
        return false;
    const auto expires = settings.expiresAt(*trashed);
    return expires && *expires <= now;
}

void ArchiveExpiry::removeArchive(const std::string& archivePath, const Settings& settings, Clock::time_point now)
{
    if (!hasExpired(archivePath, settings, now))
        return;
    mProgress.step(progress::kExpire, archivePath);
    mRemoval.removeReportingProgress(archivePath, settings);
    struct stat info {};
    if (::lstat(archivePath.c_str(), &info) != 0)
        ++mSummary.expired;
}

} // namespace brellow
