#include "TrashReport.h"

#include "DisplayText.h"
#include "MyExtensions.h"
#include "SpaceSaved.h"
#include "TrashDiscovery.h"
#include "TrashLimit.h"
#include "TreeSize.h"

namespace brellow::cli {

namespace {

std::string folderLine(const std::string& folder, std::optional<int> limitPercent)
{
    std::string line = "Trash " + displayText(folder) + ": " + sizeText(measureTree(folder).allocated) + " on disk";
    if (!limitPercent)
        return line + "\n";
    if (const auto limit = trashlimit::shareOfVolume(folder, *limitPercent))
        line += ", limit " + sizeText(*limit);
    return line + " (" + std::to_string(*limitPercent) + " % of its disk)\n";
}

} // namespace

std::string trashStatusText(const std::vector<std::string>& trashFolders, std::optional<int> limitPercent,
                            const std::optional<PassSummary>& lastPass)
{
    std::string text;
    for (const std::string& folder : trashFolders)
        text += folderLine(folder, limitPercent);
    if (lastPass) {
        text += "Space saved by the last pass: ";
        if (lastPass->bytesItems >= lastPass->bytesArchives)
            text += sizeText(lastPass->bytesItems - lastPass->bytesArchives) + "\n";
        else
            text += "none (its archives take " + sizeText(lastPass->bytesArchives - lastPass->bytesItems) + " more)\n";
    }
    // The archives of the Trash folders, as the settings window lists them.
    const Savings all = savingsOf(findAllCompactedTrash());
    const std::uint64_t saved = all.bytes > 0 ? static_cast<std::uint64_t>(all.bytes) : 0;
    text += "Space saved in all: " + sizeText(saved) + " in " + std::to_string(all.archives) +
            (all.archives == 1 ? " archive\n" : " archives\n");
    return text;
}

} // namespace brellow::cli
