/*
 * Builds the status text from top to bottom: a line for each Trash folder with its measured disk
 * use, the last pass's saving if there was a pass, and the total over the compacted archives
 * found. Each part brings its own newline, so the parts are simply joined.
 */
#include "TrashReport.h"

#include "CommandLine.h"
#include "DisplayText.h"
#include "MyExtensions.h"
#include "SpaceSaved.h"
#include "TrashDiscovery.h"
#include "TrashLimit.h"
#include "Translation.h"
#include "TreeSize.h"

namespace brellow::cli {

namespace {

// Picks one of three wordings: no limit set, a limit with its size in bytes known, or a limit
// known only as a percentage.
std::string folderLine(const std::string& folder, std::optional<int> limitPercent)
{
    const std::string shown = displayText(folder);
    const std::string onDisk = shownSize(measureTree(folder).allocated);
    if (!limitPercent)
        return cliText(QT_TRANSLATE_NOOP("brellow::cli", "Trash %1: %2 on disk"), {shown, onDisk}) + "\n";
    const std::string percent = std::to_string(*limitPercent);
    // Without a share for this folder's volume, the line below still names the percentage.
    if (const auto limit = trashlimit::shareOfVolume(folder, *limitPercent))
        return cliText(QT_TRANSLATE_NOOP("brellow::cli", "Trash %1: %2 on disk, limit %3 (%4 % of its disk)"),
                       {shown, onDisk, shownSize(*limit), percent}) +
               "\n";
    return cliText(QT_TRANSLATE_NOOP("brellow::cli", "Trash %1: %2 on disk (%3 % of its disk)"),
                   {shown, onDisk, percent}) +
           "\n";
}

} // namespace

std::string trashStatusText(const std::vector<std::string>& trashFolders, std::optional<int> limitPercent,
                            const std::optional<PassSummary>& lastPass)
{
    std::string text;
    for (const std::string& folder : trashFolders)
        text += folderLine(folder, limitPercent);
    if (lastPass)
        text += passSavingText(*lastPass) + "\n";
    // The archives of the Trash folders, as the settings window lists them.
    const Savings all = savingsOf(findAllCompactedTrash());
    const int archives = countArgument(all.archives);
    // The sum is signed: at -4096 the archives take more than they save, and the sign is dropped
    // before the cast, which would otherwise wrap to a huge number.
    if (all.bytes < 0)
        return text +
               withArguments(translate("brellow::cli",
                                       "Space saved in all: nothing (its archives take %1 more) in %Ln archive(s)",
                                       nullptr, archives),
                             {shownSize(static_cast<std::uint64_t>(-all.bytes))}) +
               "\n";
    text += withArguments(translate("brellow::cli", "Space saved in all: %1 in %Ln archive(s)", nullptr, archives),
                          {shownSize(static_cast<std::uint64_t>(all.bytes))}) +
            "\n";
    return text;
}

} // namespace brellow::cli
