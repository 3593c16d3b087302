#pragma once
// Expiry: archives trashed longer ago than the configured age are removed
// during passes, by the one rule of Settings::expiresAt.

#include "ClockTime.h"

#include <string>

namespace brellow {

class PassProgress;
class ReportedRemoval;
struct PassSummary;
struct Settings;

class ArchiveExpiry {
public:
    using Clock = brellow::Clock;

    ArchiveExpiry(PassSummary& summary, PassProgress& progress, ReportedRemoval& removal);
    ArchiveExpiry(const ArchiveExpiry&) = delete;
    ArchiveExpiry& operator=(const ArchiveExpiry&) = delete;

    // Whether the archive (or any entry of a Trash folder) has expired by now:
    // its expiry moment, counted from when it was trashed, is at or before now.
    static bool hasExpired(const std::string& archivePath, const Settings& settings, Clock::time_point now);
    // Removes the archive, as the settings say, when it has expired by now.
    void removeArchive(const std::string& archivePath, const Settings& settings, Clock::time_point now);

private:
    PassSummary& mSummary;
    PassProgress& mProgress;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
