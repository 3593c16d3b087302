#pragma once
// What the helper tells the user of a pass: at most one notice per pass, only
// when the pass did something the user would want to know (it freed a nearly
// full disk, the size limit removed archives) or failed for a reason the user
// can act on (a nearly full disk, a missing archiver); nothing for an ordinary
// pass. The helper shows it as a desktop notification and records it in the
// pass summary, from which the settings window and `brellow status` show the
// same sentences.

#include "Translation.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brellow {

struct PassSummary;

struct PassNotice {
    enum class Kind { ArchiverMissing, DiskFull, LowSpaceFreed, LimitRemoved };
    Kind kind = Kind::LimitRemoved;
    std::string volume;         // DiskFull, LowSpaceFreed: as volumeName() gives it
    std::string archiver;       // ArchiverMissing: its path
    std::uint64_t bytes = 0;    // LowSpaceFreed: what the pass freed on the volume
    std::uint64_t archives = 0; // LimitRemoved: how many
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

// The notice's sentence ("Freed 2.3 GB on Home by packing the Trash") and
// what it adds, in the language given: the desktop notification's title and
// text, and the lines the window and `brellow status` show of the pass.
std::string noticeTitle(const PassNotice& notice, const Localization& language = installedLocalization());
std::string noticeBody(const PassNotice& notice, const Localization& language = installedLocalization());

// The kind as the pass summary stores it ("archiverMissing", …), and back.
std::string noticeKindName(PassNotice::Kind kind);
std::optional<PassNotice::Kind> noticeKindNamed(const std::string& name);

} // namespace brellow
