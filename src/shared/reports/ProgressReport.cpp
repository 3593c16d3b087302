/*
 * Turns a progress report into the one-line string that is broadcast, reads such a string back,
 * and words a report for the user. formatProgress and parseProgress must change together, since
 * one undoes the other: three space-ended words, then the name, then an optional tab and count.
 * Parsing refuses the whole string at the first part that does not fit, so no half-filled report
 * comes out.
 */
#include "ProgressReport.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace brellow {

namespace {

std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12x" is caught by the end check; a sign, a
    // leading space or a value over 64 bits is refused too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The next space-separated word of text, which loses it and its space.
std::optional<std::string_view> nextWord(std::string_view& text)
{
    const auto space = text.find(' ');
    // A word counts only with a space after it, so "PACK 1 2" is refused while "PACK 1 2 " parses
    // with an empty name.
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space + 1);
    return word;
}

} // namespace

std::string formatProgress(const ProgressReport& report)
{
    std::string text =
        report.phase + ' ' + std::to_string(report.done) + ' ' + std::to_string(report.total) + ' ' + report.name;
    if (report.others > 0)
        text += '\t' + std::to_string(report.others);
    return text;
}

std::optional<ProgressReport> parseProgress(const std::string& text)
{
    std::string_view rest = text;
    const auto phase = nextWord(rest);
    const auto done = nextWord(rest);
    const auto total = nextWord(rest);
    if (!phase || !done || !total)
        return std::nullopt;
    if (*phase != progress::kPack && *phase != progress::kExpire && *phase != progress::kLimit)
        return std::nullopt;
    const auto doneCount = number(*done);
    const auto totalCount = number(*total);
    if (!doneCount || !totalCount)
        return std::nullopt;
    std::uint64_t others = 0;
    // For "holiday.mp4\t1" the count is read first, then the name is cut at the tab; a tab with no
    // number after it refuses the report.
    if (const auto tab = rest.find('\t'); tab != std::string_view::npos) {
        const auto count = number(rest.substr(tab + 1));
        if (!count)
            return std::nullopt;
        others = *count;
        rest = rest.substr(0, tab);
    }
    return ProgressReport {std::string(*phase), *doneCount, *totalCount, std::string(rest), others};
}

std::string progressText(const ProgressReport& report, const std::string& shownName)
{
    // Must equal the context in the QT_TRANSLATE_NOOP marks, or the lookup finds no translation.
    constexpr const char* kContext = "brellow::ProgressReport";
    const char* text = report.phase == progress::kPack
                           ? QT_TRANSLATE_NOOP("brellow::ProgressReport", "Packing %1 (%2 of %3)")
                       : report.phase == progress::kExpire
                           ? QT_TRANSLATE_NOOP("brellow::ProgressReport", "Removing old archives (%2 of %3): %1")
                           : QT_TRANSLATE_NOOP("brellow::ProgressReport",
                                               "Removing archives over the Trash's size limit (%2 of %3): %1");
    // Capped for the report sent when the last item ends: 12 done of 12 shows 12, not 13.
    const std::string number = shownNumber(std::min(report.done + 1, report.total));
    if (report.phase == progress::kPack && report.others > 0)
        return withArguments(translate("brellow::ProgressReport", "Packing %1 and %Ln more (%2 of %3)", nullptr,
                                       countArgument(report.others)),
                             {shownName, number, shownNumber(report.total)});
    return withArguments(translate(kContext, text), {shownName, number, shownNumber(report.total)});
}

} // namespace brellow
