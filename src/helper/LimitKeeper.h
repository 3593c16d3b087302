#pragma once
// The size limit, after packing and expiry: archives go, oldest first, until
// each Trash folder fits within its share of its disk.

#include <atomic>
#include <string>
#include <vector>

namespace brellow {

class PassProgress;
class ReportedRemoval;
struct PassSummary;
struct Settings;

class LimitKeeper {
public:
    // cancelled is the pass's cancel flag.
    LimitKeeper(const std::atomic<bool>& cancelled, PassSummary& summary, PassProgress& progress,
                ReportedRemoval& removal);
    LimitKeeper(const LimitKeeper&) = delete;
    LimitKeeper& operator=(const LimitKeeper&) = delete;

    // Keeps each folder within the limit of the pass's settings, removing as
    // they say; nothing while the limit is off.
    void keepWithinLimit(const std::vector<std::string>& trashPaths, const Settings& settings);

private:
    bool cancelled() const { return mCancelled.load(); }

    const std::atomic<bool>& mCancelled;
    PassSummary& mSummary;
    PassProgress& mProgress;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
