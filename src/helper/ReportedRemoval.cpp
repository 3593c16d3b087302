#include "ReportedRemoval.h"

#include "ControlNotifications.h"
#include "SharedUtilities.h"

namespace brellow {

ReportedRemoval::ReportedRemoval(NotificationPoster& poster, SharedUtilities& utilities)
    : mNC(poster)
    , mSharedUtilities(utilities)
{
}

std::optional<ExitStatus> ReportedRemoval::removeReportingProgress(const std::string& path)
{
    std::optional<ExitStatus> outcome;
    during([&] { outcome = mSharedUtilities.removePath(path); });
    return outcome;
}

std::optional<ExitStatus> ReportedRemoval::removePath(const std::string& path)
{
    return mSharedUtilities.removePath(path);
}

void ReportedRemoval::during(const std::function<void()>& removals)
{
    mRemovingItems = true;
    mNC.post(notify::kDInformation, status::kStartRemove);
    removals();
    mNC.post(notify::kDInformation, status::kEndRemove);
    mRemovingItems = false;
}

} // namespace brellow
