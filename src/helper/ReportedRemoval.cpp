/*
 * Wraps removals, carried out by a Removal it only refers to, in a start and an end report; a
 * batch shares one pair of reports by calling removePath inside during().
 */
#include "ReportedRemoval.h"

#include "ControlNotifications.h"
#include "Removal.h"

namespace brellow {

ReportedRemoval::ReportedRemoval(NotificationPoster& poster, const Removal& removal) : mNC(poster), mRemoval(removal) {}

std::optional<ExitStatus> ReportedRemoval::removeReportingProgress(const std::string& path, const Settings& settings)
{
    std::optional<ExitStatus> outcome;
    during([&] { outcome = mRemoval.removePath(path, settings); });
    return outcome;
}

std::optional<ExitStatus> ReportedRemoval::removePath(const std::string& path, const Settings& settings)
{
    return mRemoval.removePath(path, settings);
}

void ReportedRemoval::during(const std::function<void()>& removals)
{
    // Raised before the first report and lowered after the last, so inProgress() is already true
    // while either is being posted.
    mRemovingItems = true;
    mNC.post(notify::kDInformation, status::kStartRemove);
    removals();
    mNC.post(notify::kDInformation, status::kEndRemove);
    mRemovingItems = false;
}

} // namespace brellow
