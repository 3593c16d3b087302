#pragma once
// Expiry: archives trashed longer ago than the configured age are removed
// during passes.

#include <chrono>
#include <optional>
#include <string>

namespace brellow {

class PassProgress;
class ReportedRemoval;
struct PassSummary;

class ArchiveExpiry {
public:
    using Clock = std::chrono::system_clock;

    // The settings are read from appID's domain.
    ArchiveExpiry(std::string appID, PassSummary& summary, PassProgress& progress, ReportedRemoval& removal);
    ArchiveExpiry(const ArchiveExpiry&) = delete;
    ArchiveExpiry& operator=(const ArchiveExpiry&) = delete;

    // Archives trashed before this moment expire; nothing when none does.
    std::optional<Clock::time_point> getRemovalDate();
    // The same, counted back from a given moment.
    std::optional<Clock::time_point> getRemovalDate(Clock::time_point now);
    // Removes the archive when it was trashed before forDate.
    void removeArchive(const std::string& archivePath, std::optional<Clock::time_point> forDate);

private:
    std::string mAppID;
    PassSummary& mSummary;
    PassProgress& mProgress;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
