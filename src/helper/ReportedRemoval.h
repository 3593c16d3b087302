#pragma once
// The removals of a pass, each run between the start-remove and end-remove
// reports, so that the settings window can tell that items are being removed.
// Each is plain or secure as the pass's settings say.

#include "ChildProcess.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace brellow {

class NotificationPoster;
class Removal;
struct Settings;

class ReportedRemoval {
public:
    ReportedRemoval(NotificationPoster& poster, const Removal& removal);

    // True between the two reports.
    bool inProgress() const { return mRemovingItems.load(); }
    // Runs removals between the start-remove and end-remove reports.
    void during(const std::function<void()>& removals);
    // Removes one path between the two reports.
    std::optional<ExitStatus> removeReportingProgress(const std::string& path, const Settings& settings);
    // Removes a path without reports of its own: for use inside during().
    std::optional<ExitStatus> removePath(const std::string& path, const Settings& settings);

private:
    NotificationPoster& mNC;
    const Removal& mRemoval;
    std::atomic<bool> mRemovingItems {false};
};

} // namespace brellow
