/*
 * Keeps the record of the last pass as a small JSON file and words it for the user.
 * writePassSummary serializes through passSummaryJson and replaces the file; readPassSummary takes
 * the same way back through parsePassSummary. Reading is lenient: a missing or mistyped field
 * falls back to zero, empty or absent, and only text that is not a JSON object is refused. The
 * keys are spelled out separately in writer and parser, so both must change together.
 * describePassSummary and passSavingText build their sentences from the struct alone, whether it
 * was just filled or read back.
 */
#include "PassSummary.h"

#include "ClockTime.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "Translation.h"
#include "Xdg.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace brellow {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Never throws on a value of the wrong type, which get would do without the check before it.
std::uint64_t countOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    // The parser stores an integer without a minus sign as unsigned, so 5 is taken, while -5, 5.0
    // and "5" all count as 0.
    if (found == object.end() || !found->is_number_unsigned())
        return 0;
    return found->get<std::uint64_t>();
}

std::string textOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

constexpr const char* kContext = "brellow::PassSummary";

// A count in a sentence of the summary (a text marked for lupdate),
// translated with its plural form.
std::string counted(const char* text, std::uint64_t count)
{
    return translate(kContext, text, nullptr, countArgument(count));
}

// An empty timestamp is what textOf gives for a missing or mistyped "finished".
std::string finishedTime(const std::string& timestamp)
{
    return timestamp.empty() ? translate("brellow::PassSummary", "an unknown time") : shownTime(timestamp);
}

// "3 items left in the Trash: 2 still being written, 1 failure", every kind of
// item the pass left named.
std::string leftLine(const PassSummary& summary)
{
    // The reasons appear in the order of the add calls below, and a kind with count 0 is skipped.
    std::vector<std::string> reasons;
    const auto add = [&reasons](std::uint64_t count, const char* reason) {
        if (count > 0)
            reasons.push_back(counted(reason, count));
    };
    add(summary.beingWritten, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln still being written"));
    add(summary.special, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln special file(s)"));
    add(summary.changed, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln changed while packed"));
    add(summary.failed, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln failure(s)"));
    add(summary.mountPoints, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln holding a mount point"));
    add(summary.hidden, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln hidden item(s)"));
    add(summary.ownArchives, QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln archive(s) of your own"));
    const char* left = QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln item(s) left in the Trash: %1");
    // The total picks the plural form and fills %Ln first; the joined reasons then take the place
    // of %1.
    return withArguments(counted(left, summary.leftTotal()), {joinedList(reasons)});
}

// The notice a summary records; nothing without one or with a kind this
// version does not know.
std::optional<PassNotice> noticeIn(const Json& summary)
{
    const auto found = summary.find("notice");
    if (found == summary.end() || !found->is_object())
        return std::nullopt;
    const auto kind = noticeKindNamed(textOf(*found, "kind"));
    // Only the notice is lost here; parsePassSummary still returns the rest of the summary.
    if (!kind)
        return std::nullopt;
    // Filled by position, in the order PassNotice declares its fields. Swapping the two strings or
    // the two counts there would still compile and mix up the values here.
    return PassNotice {*kind, textOf(*found, "volume"), textOf(*found, "archiver"), countOf(*found, "bytes"),
                       countOf(*found, "archives")};
}

} // namespace

std::string summaryTimestamp(std::time_t when)
{
    return localTimestamp(when);
}

// Empty when there is no state folder; writePassSummary answers an empty path with false.
fs::path passSummaryPath()
{
    const std::string state = xdg::stateHome();
    return state.empty() ? fs::path() : fs::path(state) / "brellow" / "last-pass.json";
}

std::string passSummaryJson(const PassSummary& summary)
{
    Json object {
        {"started", summary.started},
        {"finished", summary.finished},
        {"cancelled", summary.cancelled},
        {"packed", summary.packed},
        {"expired", summary.expired},
        {"limitRemoved", summary.limitRemoved},
        {"left",
         {{"beingWritten", summary.beingWritten},
          {"special", summary.special},
          {"changed", summary.changed},
          {"failed", summary.failed},
          {"mountPoints", summary.mountPoints},
          {"hidden", summary.hidden},
          {"ownArchives", summary.ownArchives}}},
        {"bytesItems", summary.bytesItems},
        {"bytesArchives", summary.bytesArchives},
    };
    // Written as a pair or not at all, which is also the only form the parser accepts.
    if (summary.diskItems && summary.diskArchives) {
        object["diskItems"] = *summary.diskItems;
        object["diskArchives"] = *summary.diskArchives;
    }
    if (!summary.unpackedAfterRestore.empty())
        object["unpackedAfterRestore"] = summary.unpackedAfterRestore;
    if (const auto& notice = summary.notice) {
        // All fields are stored whatever the kind; those the kind does not use are empty or 0.
        object["notice"] = {{"kind", noticeKindName(notice->kind)},
                            {"volume", notice->volume},
                            {"archiver", notice->archiver},
                            {"bytes", notice->bytes},
                            {"archives", notice->archives}};
    }
    // A name is any bytes: what is not UTF-8 is written as U+FFFD.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<PassSummary> parsePassSummary(const std::string& text)
{
    // With exceptions turned off, broken text gives a discarded value. That is no object either,
    // so the one test below refuses both broken text and valid JSON of another shape, such as [1].
    const Json object = Json::parse(text, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    PassSummary summary;
    summary.started = textOf(object, "started");
    summary.finished = textOf(object, "finished");
    const auto cancelled = object.find("cancelled");
    // The type check must come before get<bool>, which throws on anything but a boolean.
    summary.cancelled = cancelled != object.end() && cancelled->is_boolean() && cancelled->get<bool>();
    summary.packed = countOf(object, "packed");
    summary.expired = countOf(object, "expired");
    summary.limitRemoved = countOf(object, "limitRemoved");
    if (const auto left = object.find("left"); left != object.end() && left->is_object()) {
        summary.beingWritten = countOf(*left, "beingWritten");
        summary.special = countOf(*left, "special");
        summary.changed = countOf(*left, "changed");
        summary.failed = countOf(*left, "failed");
        summary.mountPoints = countOf(*left, "mountPoints");
        summary.hidden = countOf(*left, "hidden");
        summary.ownArchives = countOf(*left, "ownArchives");
    }
    summary.bytesItems = countOf(object, "bytesItems");
    summary.bytesArchives = countOf(object, "bytesArchives");
    // Both or neither: one alone says nothing about the saving.
    const auto diskItems = object.find("diskItems");
    const auto diskArchives = object.find("diskArchives");
    // countOf would not do here: it gives 0 for a missing number, and a measured 0 has to stay
    // distinct from no measurement.
    if (diskItems != object.end() && diskItems->is_number_unsigned() && diskArchives != object.end() &&
        diskArchives->is_number_unsigned()) {
        summary.diskItems = diskItems->get<std::uint64_t>();
        summary.diskArchives = diskArchives->get<std::uint64_t>();
    }
    // Entries that are not strings are skipped and the others keep their order: ["a", 3, "b"]
    // gives a and b.
    if (const auto names = object.find("unpackedAfterRestore"); names != object.end() && names->is_array()) {
        for (const auto& name : *names) {
            if (name.is_string())
                summary.unpackedAfterRestore.push_back(name.get<std::string>());
        }
    }
    summary.notice = noticeIn(object);
    return summary;
}

// Tells only whether the file was replaced; the reason for a failure is not passed on.
bool writePassSummary(const PassSummary& summary, const fs::path& path)
{
    if (path.empty())
        return false;
    const auto written = replaceFile(path.parent_path().string(), path.filename().string(), passSummaryJson(summary));
    return written.has_value();
}

// An unreadable file and one that holds no JSON object both give nothing, so a caller cannot tell
// them apart.
std::optional<PassSummary> readPassSummary(const fs::path& path)
{
    const SmallFile file = readSmallFile(path.string());
    if (!file.read())
        return std::nullopt;
    return parsePassSummary(file.text);
}

// Uses the disk sizes when both are known, else the byte counts, and never mixes the two measures.
// Negative when the archives take more than the items did: items of 4096 and archives of 8192 give
// -4096. Both are made signed before the subtraction, since the unsigned difference would wrap
// round to a huge number.
std::int64_t PassSummary::spaceSaved() const
{
    const bool onDisk = diskItems && diskArchives;
    const std::uint64_t items = onDisk ? *diskItems : bytesItems;
    const std::uint64_t archives = onDisk ? *diskArchives : bytesArchives;
    return static_cast<std::int64_t>(items) - static_cast<std::int64_t>(archives);
}

std::string passSavingText(const PassSummary& summary)
{
    const std::int64_t saved = summary.spaceSaved();
    // A saving of exactly 0 is worded here as a size, not as "nothing"; below, the sign is turned
    // so that shownSize gets a positive number.
    if (saved >= 0)
        return withArguments(translate("brellow::cli", "Space saved by the last pass: %1"),
                             {shownSize(static_cast<std::uint64_t>(saved))});
    return withArguments(translate("brellow::cli", "Space saved by the last pass: nothing (its archives take %1 more)"),
                         {shownSize(static_cast<std::uint64_t>(-saved))});
}

std::string unpackedAfterRestoreText(const std::string& itemName)
{
    return withArguments(
        translate("brellow::PassSummary", "%1 was restored from the Trash by another program and unpacked"),
        {itemName});
}

// One line for the pass itself comes first, then one for each item unpacked after a restore, then
// what was left, then the notice's title and body. The first line is always there, so the result
// is never empty.
std::vector<std::string> describePassSummary(const PassSummary& summary)
{
    // These two are named even at 0, so the list after the colon always has something in it;
    // removals for the size limit join only when there were some.
    std::vector<std::string> done {
        counted(QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln item(s) packed"), summary.packed),
        counted(QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln old archive(s) removed"), summary.expired)};
    if (summary.limitRemoved > 0)
        done.push_back(counted(QT_TRANSLATE_N_NOOP("brellow::PassSummary", "%Ln archive(s) removed for the size limit"),
                               summary.limitRemoved));
    // Two whole sentences, each marked for lupdate, let a translation place "cancelled" where its
    // grammar wants it. In both, %1 is the time and %2 the list of what was done.
    const char* ran = summary.cancelled ? QT_TRANSLATE_NOOP("brellow::PassSummary", "Last pass %1 (cancelled): %2")
                                        : QT_TRANSLATE_NOOP("brellow::PassSummary", "Last pass %1: %2");
    std::vector<std::string> lines {
        withArguments(translate(kContext, ran), {finishedTime(summary.finished), joinedList(done)})};
    for (const std::string& name : summary.unpackedAfterRestore)
        lines.push_back(unpackedAfterRestoreText(name));
    if (summary.leftTotal() > 0)
        lines.push_back(leftLine(summary));
    // What the desktop notification of the pass said, in the same words.
    if (summary.notice) {
        // Called without a language, so both lines use the installed localization, as the other
        // lines do.
        lines.push_back(noticeTitle(*summary.notice));
        lines.push_back(noticeBody(*summary.notice));
    }
    return lines;
}

} // namespace brellow
