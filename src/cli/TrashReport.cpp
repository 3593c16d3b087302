#include "TrashReport.h"

#include "DisplayText.h"
#include "MyExtensions.h"
#include "SharedUtilities.h"
#include "SpaceSaved.h"
#include "TrashLimit.h"
#include "TreeSize.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace brellow::cli {

namespace {

std::string stateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/brellow";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/brellow";
}

std::uint64_t count(const nlohmann::json& summary, const char* key)
{
    const auto value = summary.find(key);
    return value != summary.end() && value->is_number_unsigned() ? value->get<std::uint64_t>() : 0;
}

std::vector<std::string> archivesIn(const std::vector<std::string>& trashFolders)
{
    std::vector<std::string> archives;
    for (const std::string& folder : trashFolders) {
        for (const std::string& name : folderEntryNames(folder).value_or(std::vector<std::string> {})) {
            if (name[0] != '.' && isArchiveName(name))
                archives.push_back(folder + "/" + name);
        }
    }
    return archives;
}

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

std::optional<LastPass> readLastPass()
{
    std::ifstream file(stateFolder() + "/last-pass.json", std::ios::binary);
    if (!file)
        return std::nullopt;
    const nlohmann::json summary = nlohmann::json::parse(file, nullptr, false);
    if (!summary.is_object())
        return std::nullopt;
    return LastPass {count(summary, "packed"), count(summary, "bytesItems"), count(summary, "bytesArchives")};
}

std::string trashStatusText(const std::vector<std::string>& trashFolders, std::optional<int> limitPercent,
                            const std::optional<LastPass>& lastPass)
{
    std::string text;
    for (const std::string& folder : trashFolders)
        text += folderLine(folder, limitPercent);
    if (lastPass) {
        const std::int64_t saved = static_cast<std::int64_t>(lastPass->bytesItems) -
                                   static_cast<std::int64_t>(lastPass->bytesArchives);
        text += "Last pass: " + savedText({saved, lastPass->packed}) + "\n";
    } else {
        text += "Last pass: none recorded\n";
    }
    text += "In all: " + savedText(savingsOf(archivesIn(trashFolders))) + "\n";
    return text;
}

} // namespace brellow::cli
