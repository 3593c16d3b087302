/*
 * Plans for every Trash folder which archives must go to meet the percentage limit, then removes
 * them one at a time. Planning is finished before the first removal, so the progress total is
 * known from the start. Each removal goes through the shared remover and is then checked on disk
 * before it is logged and counted in the pass summary.
 */
#include "LimitKeeper.h"

#include "Log.h"
#include "MyExtensions.h"
#include "PassProgress.h"
#include "PassSummary.h"
#include "ProgressReport.h"
#include "ReportedRemoval.h"
#include "Settings.h"
#include "TrashLimit.h"

#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace brellow {

LimitKeeper::LimitKeeper(const std::atomic<bool>& cancelled, PassSummary& summary, PassProgress& progress,
                         ReportedRemoval& removal)
    : mCancelled(cancelled)
    , mSummary(summary)
    , mProgress(progress)
    , mRemoval(removal)
{
}

void LimitKeeper::keepWithinLimit(const std::vector<std::string>& trashPaths, const Settings& settings)
{
    const auto percent = settings.limit();
    if (!percent)
        return;
    // One moment serves all folders, so an item's age is judged alike however long the planning
    // takes.
    const auto now = trashlimit::Clock::now();
    std::vector<std::pair<std::string, trashlimit::Plan>> plans;
    std::uint64_t total = 0;
    for (const std::string& trashPath : trashPaths) {
        plans.emplace_back(trashPath, trashlimit::planFor(trashPath, *percent, now));
        total += plans.back().second.archives.size();
    }
    mProgress.setTotal(progress::kLimit, total);

    const std::string within = " to keep the Trash within " + std::to_string(*percent) + " % of its disk";
    for (const auto& [trashPath, plan] : plans) {
        for (const std::string& archive : plan.archives) {
            // A cancel ends the whole run, leaving later folders untouched and the message below
            // unsaid.
            if (cancelled())
                return;
            mProgress.step(progress::kLimit, archive);
            mRemoval.removeReportingProgress(archive, settings);
            struct stat info {};
            // Success is read from the disk: only an archive that is really gone counts, and any
            // other lstat error leaves it uncounted.
            if (::lstat(archive.c_str(), &info) != 0 && errno == ENOENT) {
                logLine("Removed archive named: " + escapedString(archive) + within);
                ++mSummary.limitRemoved;
            }
        }
        if (!plan.fits)
            logLine("The Trash folder " + escapedString(trashPath) + " stays above " + std::to_string(*percent) +
                    " % of its disk: the rest is not packed yet or was trashed in the last hour");
    }
}

} // namespace brellow
