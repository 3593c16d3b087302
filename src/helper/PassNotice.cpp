/*
 * Picks at most one notice from a pass's counts and findings, the first test that holds winning,
 * and words a chosen notice for the log.
 */
#include "PassNotice.h"

#include "MyExtensions.h"
#include "PassSummary.h"

namespace brellow {

std::optional<PassNotice> passNotice(const PassSummary& summary, const PassFindings& findings)
{
    PassNotice notice;
    // A finding alone is not enough here: a missing archiver with no failed item falls through to
    // the later cases. With two failures and both findings set, the archiver wins and the full
    // volume goes unmentioned.
    if (summary.failed > 0 && findings.missingArchiver) {
        notice.kind = PassNotice::Kind::ArchiverMissing;
        notice.archiver = *findings.missingArchiver;
    } else if (summary.failed > 0 && findings.nearlyFullVolume) {
        notice.kind = PassNotice::Kind::DiskFull;
        notice.volume = *findings.nearlyFullVolume;
    } else if (findings.lowSpaceVolume && findings.freedBytes > 0) {
        // Reached only when bytes were freed; with 0, a low-space pass can still report archives
        // the size limit removed.
        notice.kind = PassNotice::Kind::LowSpaceFreed;
        notice.volume = *findings.lowSpaceVolume;
        notice.bytes = findings.freedBytes;
    } else if (summary.limitRemoved > 0) {
        notice.kind = PassNotice::Kind::LimitRemoved;
        notice.archives = summary.limitRemoved;
    } else {
        return std::nullopt;
    }
    return notice;
}

std::string noticeLogLine(const PassNotice& notice)
{
    switch (notice.kind) {
    case PassNotice::Kind::ArchiverMissing:
        return "Told the user: the archiver " + escapedString(notice.archiver) + " is missing";
    case PassNotice::Kind::DiskFull:
        return "Told the user: " + escapedString(notice.volume) + " is nearly full and items could not be packed";
    case PassNotice::Kind::LowSpaceFreed:
        return "Told the user: freed " + sizeText(notice.bytes) + " on " + escapedString(notice.volume) +
               " by packing the Trash";
    case PassNotice::Kind::LimitRemoved:
        return "Told the user: " + std::to_string(notice.archives) +
               " archives were removed to keep the Trash within its size limit";
    }
    return {};
}

} // namespace brellow
