/*
 * Chooses what the user hears of a finished pass and puts it into words. passNotice weighs the
 * pass's counts against its findings and fills a PassNotice with a kind and just the fields that
 * kind uses. The text functions then switch on the kind, so a new kind needs a case in each of
 * them and a row in kKindNames. The log line is plain English, while title and body go through the
 * Localization given.
 */
#include "PassNotice.h"

#include "MyExtensions.h"
#include "PassSummary.h"

#include <array>
#include <utility>

namespace brellow {

// The order of the branches is the order of importance, and the first match wins. With failed = 2,
// a nearly full volume and limitRemoved = 5, the notice is DiskFull and the five removed archives
// go unmentioned.
std::optional<PassNotice> passNotice(const PassSummary& summary, const PassFindings& findings)
{
    PassNotice notice;
    // A missing archiver matters only once an item has failed; with failed = 0 the choice falls
    // through to the branches below.
    if (summary.failed > 0 && findings.missingArchiver) {
        notice.kind = PassNotice::Kind::ArchiverMissing;
        notice.archiver = *findings.missingArchiver;
    } else if (summary.failed > 0 && findings.nearlyFullVolume) {
        notice.kind = PassNotice::Kind::DiskFull;
        notice.volume = *findings.nearlyFullVolume;
    } else if (findings.lowSpaceVolume && findings.freedBytes > 0) {
        // A low-space pass that freed nothing has no success to report, but it can still end in
        // LimitRemoved.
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

// Names pass through escapedString here, unlike in noticeTitle and noticeBody, which put them in
// as they stand.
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
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind is not handled.
    return {};
}

namespace {

// Must equal the context written in the QT_TRANSLATE_NOOP marks: lupdate files the texts under
// that literal, and the lookup at run time uses this one.
constexpr const char* kContext = "brellow::PassNotice";

// The default n of -1 is Qt's value for a text without a count, so no plural form is chosen.
std::string translated(const Localization& language, const char* text, int n = -1)
{
    return translate(language, kContext, text, nullptr, n);
}

// Read in both directions. The names end up in stored summaries, so renaming one makes noticeIn
// drop the notices already recorded under it. The array size must match the rows: a spare row
// would hold a null name, which noticeKindNamed cannot compare.
constexpr std::array<std::pair<PassNotice::Kind, const char*>, 4> kKindNames {{
    {PassNotice::Kind::ArchiverMissing, "archiverMissing"},
    {PassNotice::Kind::DiskFull, "diskFull"},
    {PassNotice::Kind::LowSpaceFreed, "lowSpaceFreed"},
    {PassNotice::Kind::LimitRemoved, "limitRemoved"},
}};

} // namespace

// Values go in after the translation, so a translation is free to swap %1 and %2.
std::string noticeTitle(const PassNotice& notice, const Localization& language)
{
    switch (notice.kind) {
    case PassNotice::Kind::ArchiverMissing:
        return translated(language, QT_TRANSLATE_NOOP("brellow::PassNotice", "Brellow could not pack the Trash"));
    case PassNotice::Kind::DiskFull:
        return withArguments(translated(language, QT_TRANSLATE_NOOP("brellow::PassNotice", "%1 is nearly full")),
                             {notice.volume});
    case PassNotice::Kind::LowSpaceFreed:
        return withArguments(
            translated(language, QT_TRANSLATE_NOOP("brellow::PassNotice", "Freed %1 on %2 by packing the Trash")),
            {shownSize(language, notice.bytes), notice.volume});
    case PassNotice::Kind::LimitRemoved:
        return translated(language,
                          QT_TRANSLATE_N_NOOP("brellow::PassNotice", "Removed %n old archive(s) from the Trash"),
                          countArgument(notice.archives));
    }
    return {};
}

std::string noticeBody(const PassNotice& notice, const Localization& language)
{
    switch (notice.kind) {
    case PassNotice::Kind::ArchiverMissing:
        return withArguments(
            translated(language, QT_TRANSLATE_NOOP("brellow::PassNotice", "The archiver %1 is missing. Install Brellow "
                                                                          "again to bring it back.")),
            {notice.archiver});
    case PassNotice::Kind::DiskFull:
        return withArguments(translated(language, QT_TRANSLATE_NOOP("brellow::PassNotice",
                                                                    "Some items of the Trash could not be packed. "
                                                                    "Empty the Trash or free some space on %1.")),
                             {notice.volume});
    case PassNotice::Kind::LowSpaceFreed:
        return translated(language, QT_TRANSLATE_NOOP("brellow::PassNotice", "The disk was nearly full."));
    case PassNotice::Kind::LimitRemoved:
        return translated(language,
                          QT_TRANSLATE_NOOP("brellow::PassNotice",
                                            "They were the oldest archives, removed to keep the Trash within its "
                                            "size limit."));
    }
    return {};
}

std::string noticeKindName(PassNotice::Kind kind)
{
    for (const auto& [each, name] : kKindNames) {
        if (each == kind)
            return name;
    }
    return {};
}

// The match is exact: "diskFull" gives DiskFull, "DiskFull" gives nothing.
std::optional<PassNotice::Kind> noticeKindNamed(const std::string& name)
{
    for (const auto& [kind, each] : kKindNames) {
        if (name == each)
            return kind;
    }
    return std::nullopt;
}

} // namespace brellow
