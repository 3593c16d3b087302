#pragma once
// What the helper tells the user through the desktop's notifications: at most
// one notice per pass, only when the pass did something the user would want
// to know (it freed a nearly full disk, the size limit removed archives) or
// failed for a reason the user can act on (a nearly full disk, a missing
// archiver); nothing for an ordinary pass.

#include <cstdint>
#include <optional>
#include <string>

namespace brellow {

struct PassSummary;

struct PassNotice {
    enum class Kind { ArchiverMissing, DiskFull, LowSpaceFreed, LimitRemoved };
    Kind kind = Kind::LimitRemoved;
    std::string volume;        // DiskFull, LowSpaceFreed: as volumeName() gives it
    std::string archiver;      // ArchiverMissing: its path
    std::uint64_t bytes = 0;   // LowSpaceFreed: what the pass freed on the volume
    std::uint64_t archives = 0;  // LimitRemoved: how many
    bool operator==(const PassNotice&) const = default;
};

// What a pass found besides its summary, for the choice of its notice.
struct PassFindings {
    // The archiver's path, when it is not there to run.
    std::optional<std::string> missingArchiver;
    // A volume that is nearly full after the pass (its name).
    std::optional<std::string> nearlyFullVolume;
    // Set for a pass a nearly full disk started: the volume and what it freed.
    std::optional<std::string> lowSpaceVolume;
    std::uint64_t freedBytes = 0;
};

// The one notice of a pass, the most pressing first: a failure the user can
// act on, then what a nearly full disk made it free, then the size limit.
std::optional<PassNotice> passNotice(const PassSummary& summary, const PassFindings& findings);

// The notice as one English line, for the helper's log.
std::string noticeLogLine(const PassNotice& notice);

// Shows a notice; the helper's is the desktop's notification service.
class DesktopNotices {
public:
    virtual ~DesktopNotices() = default;
    // From the pass thread.
    virtual void show(const PassNotice& notice) = 0;
};

} // namespace brellow
