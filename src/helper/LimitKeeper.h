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

class LimitKeeper {
public:
    // The settings are read from appID's domain; cancelled is the pass's cancel flag.
    LimitKeeper(std::string appID, const std::atomic<bool>& cancelled, PassSummary& summary, PassProgress& progress,
                ReportedRemoval& removal);
    LimitKeeper(const LimitKeeper&) = delete;
    LimitKeeper& operator=(const LimitKeeper&) = delete;

    void keepWithinLimit(const std::vector<std::string>& trashPaths);

private:
    bool cancelled() const { return mCancelled.load(); }

    std::string mAppID;
    const std::atomic<bool>& mCancelled;
    PassSummary& mSummary;
    PassProgress& mProgress;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
