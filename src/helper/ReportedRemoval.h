#pragma once
// The removals of a pass, each run between the start-remove and end-remove
// reports, so that the settings window can tell that items are being removed.

#include "ChildProcess.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace brellow {

class NotificationPoster;
class Removal;

class ReportedRemoval {
public:
    ReportedRemoval(NotificationPoster& poster, const Removal& removal);

    // True between the two reports.
    bool inProgress() const { return mRemovingItems.load(); }
    // Runs removals between the start-remove and end-remove reports.
    void during(const std::function<void()>& removals);
    // Removes one path between the two reports.
    std::optional<ExitStatus> removeReportingProgress(const std::string& path);
    // Removes a path without reports of its own: for use inside during().
    std::optional<ExitStatus> removePath(const std::string& path);

private:
    NotificationPoster& mNC;
    const Removal& mRemoval;
    std::atomic<bool> mRemovingItems {false};
};

} // namespace brellow
