/*
 * Keeps the result of the last pass as a small JSON file and words it for people. writePassSummary
 * turns a summary into JSON and puts it in place by a rename; readPassSummary loads the file and
 * hands its text to parsePassSummary. Parsing is lenient: only text that is not a JSON object is
 * refused, while a missing or mistyped field takes an empty value. describePassSummary makes the
 * lines to show from a summary, whether just made or read back.
 */
#include "PassSummary.h"

#include "ClockTime.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "UniqueFd.h"
#include "Xdg.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace brellow {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

std::uint64_t countOf(const Json& object, const char* key)
{
    // A negative number, a fraction or a string counts as 0. The type is checked first because get
    // would throw on a value that is not a number.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_unsigned())
        return 0;
    return found->get<std::uint64_t>();
}

std::string textOf(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string counted(std::uint64_t count, const char* singular, const char* plural)
{
    // Only 1 takes the singular: "1 item", but "0 items".
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

// "2026-12-16T21:30:05" as "2026-12-16 21:30:05".
std::string shownTime(std::string timestamp)
{
    // Position 10 follows the ten characters of the date. Text of another shape is shown
    // unchanged.
    if (timestamp.size() > 10 && timestamp[10] == 'T')
        timestamp[10] = ' ';
    return timestamp.empty() ? "an unknown time" : timestamp;
}

} // namespace

std::string summaryTimestamp(std::time_t when)
{
    return localTimestamp(when);
}

fs::path passSummaryPath()
{
    // Without a state folder the path is empty, which writePassSummary answers with false.
    const std::string state = xdg::stateHome();
    return state.empty() ? fs::path() : fs::path(state) / "brellow" / "last-pass.json";
}

std::string passSummaryJson(const PassSummary& summary)
{
    // parsePassSummary must use these same keys, with the four counts of items left nested under
    // "left". A key changed on one side only would read back as 0 or empty without any error.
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
          {"failed", summary.failed}}},
        {"bytesItems", summary.bytesItems},
        {"bytesArchives", summary.bytesArchives},
    };
    if (!summary.unpackedAfterRestore.empty())
        object["unpackedAfterRestore"] = summary.unpackedAfterRestore;
    // A name is any bytes: what is not UTF-8 is written as U+FFFD.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<PassSummary> parsePassSummary(const std::string& text)
{
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so ends
    // at the check below.
    const Json object = Json::parse(text, nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    PassSummary summary;
    summary.started = textOf(object, "started");
    summary.finished = textOf(object, "finished");
    const auto cancelled = object.find("cancelled");
    // The type test must come before get, which throws on a value that is not a boolean.
    summary.cancelled = cancelled != object.end() && cancelled->is_boolean() && cancelled->get<bool>();
    summary.packed = countOf(object, "packed");
    summary.expired = countOf(object, "expired");
    summary.limitRemoved = countOf(object, "limitRemoved");
    if (const auto left = object.find("left"); left != object.end() && left->is_object()) {
        summary.beingWritten = countOf(*left, "beingWritten");
        summary.special = countOf(*left, "special");
        summary.changed = countOf(*left, "changed");
        summary.failed = countOf(*left, "failed");
    }
    summary.bytesItems = countOf(object, "bytesItems");
    summary.bytesArchives = countOf(object, "bytesArchives");
    // The writer leaves this key out when there are no names, so its absence means an empty list.
    // Entries that are not strings are skipped and the rest kept.
    if (const auto names = object.find("unpackedAfterRestore"); names != object.end() && names->is_array()) {
        for (const auto& name : *names) {
            if (name.is_string())
                summary.unpackedAfterRestore.push_back(name.get<std::string>());
        }
    }
    return summary;
}

bool writePassSummary(const PassSummary& summary, const fs::path& path)
{
    if (path.empty())
        return false;
    const std::string folder = path.parent_path().string();
    if (!createDirectoriesAtPath(folder))
        return false;
    // The temporary file and the rename both go through this descriptor, so they reach the same
    // folder even if its path is renamed meanwhile.
    UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string temporary;
    if (!directory.valid() || !writeTempFile(directory.get(), passSummaryJson(summary), temporary))
        return false;
    const std::string name = path.filename().string();
    // A rename within one folder replaces the old summary in one step: a reader finds either the
    // old file or the new one, never half of one.
    if (::renameat(directory.get(), temporary.c_str(), directory.get(), name.c_str()) == 0)
        return true;
    ::unlinkat(directory.get(), temporary.c_str(), 0);
    return false;
}

std::optional<PassSummary> readPassSummary(const fs::path& path)
{
    const SmallFile file = readSmallFile(path.string());
    if (!file.read())
        return std::nullopt;
    return parsePassSummary(file.text);
}

std::string unpackedAfterRestoreText(const std::string& itemName)
{
    return itemName + " was restored from the Trash by another program and unpacked";
}

std::vector<std::string> describePassSummary(const PassSummary& summary)
{
    // With 3 packed and 1 expired, the line ends in "3 items packed, 1 old archive removed". Both
    // counts are shown even when 0, unlike the size limit part below.
    std::string ran = "Last pass " + shownTime(summary.finished) + (summary.cancelled ? " (cancelled): " : ": ") +
                      counted(summary.packed, "item", "items") + " packed, " +
                      counted(summary.expired, "old archive", "old archives") + " removed";
    if (summary.limitRemoved > 0)
        ran += ", " + counted(summary.limitRemoved, "archive", "archives") + " removed for the size limit";
    std::vector<std::string> lines {ran};
    for (const std::string& name : summary.unpackedAfterRestore)
        lines.push_back(unpackedAfterRestoreText(name));
    // Restored names are already in the list by now, so they are shown even when nothing was left.
    if (summary.leftTotal() == 0)
        return lines;

    std::string reasons;
    const auto add = [&reasons](std::uint64_t count, const char* reason) {
        if (count == 0)
            return;
        // The separator goes before each reason but the first, and counts of 0 are dropped: 2
        // being written and 1 failed give "2 still being written, 1 failure".
        reasons += (reasons.empty() ? "" : ", ") + std::to_string(count) + " " + reason;
    };
    add(summary.beingWritten, "still being written");
    add(summary.special, summary.special == 1 ? "special file" : "special files");
    add(summary.changed, "changed while packed");
    add(summary.failed, summary.failed == 1 ? "failure" : "failures");
    lines.push_back(counted(summary.leftTotal(), "item", "items") + " left in the Trash: " + reasons);
    return lines;
}

} // namespace brellow
