/*
 * Turns archive paths from the Trash into described entries sorted by deletion date, and finds
 * which entry or archive a typed name stands for. describeArchives measures each path, joins it
 * with its trash info when that can be read, and sorts on the parsed date before handing the
 * entries out. The lookups share one matching rule, namesArchive; matchEntries goes through
 * namesItem, which puts the item's own name in front of that rule. Nothing here changes the Trash.
 */
#include "ArchiveListing.h"

#include "AnythingAt.h"
#include "DisplayText.h"
#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TrashItemName.h"
#include "TrashLimit.h"
#include "TreeSize.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace brellow::cli {

namespace fs = std::filesystem;

namespace {

// A marked archive's Path is the item's plus the archive's suffix.
std::string itemLocation(const std::string& archivePath, const std::string& originalPath, bool marked)
{
    // For an archive notes.txt.zip the suffix is ".zip", so a marked Path /home/u/notes.txt.zip
    // gives /home/u/notes.txt. An unmarked Path already names the thing that was trashed and stays
    // whole, even when it ends in ".zip".
    const std::string suffix = "." + pathExtension(lastPathComponent(archivePath));
    if (marked && originalPath.size() > suffix.size() && originalPath.ends_with(suffix))
        return originalPath.substr(0, originalPath.size() - suffix.size());
    return originalPath;
}

std::string absolutePath(const std::string& given)
{
    if (!given.empty() && given.front() == '/')
        return fs::path(given).lexically_normal().string();
    // The error_code form does not throw when the current folder is gone. The relative text then
    // comes back unchanged, and simply fails to equal an absolute archive path.
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? given : (current / given).lexically_normal().string();
}

// given names the archive at path: its path (as given, or made absolute
// from the current folder) or its name, each also as shown escaped.
bool namesArchive(const std::string& given, const std::string& path)
{
    // One slash anywhere makes the text a path; without one only the last component is compared.
    // To name a.zip in the current folder by path, a user types ./a.zip. Normalising is purely
    // textual, so symbolic links are not followed.
    const bool isPath = given.find('/') != std::string::npos;
    const std::string wanted = isPath ? absolutePath(given) : given;
    const std::string candidate = isPath ? fs::path(path).lexically_normal().string() : lastPathComponent(path);
    return candidate == wanted || displayText(candidate) == wanted;
}

} // namespace

bool deletedBefore(const std::optional<std::time_t>& a, const std::optional<std::time_t>& b)
{
    // Two undated items compare false both ways, which makes them equal and keeps this a valid
    // ordering for std::sort and its kin.
    if (a && b)
        return *a < *b;
    return a.has_value() && !b.has_value();
}

std::vector<ArchiveEntry> describeArchives(const std::vector<std::string>& archivePaths)
{
    std::vector<std::pair<std::optional<std::time_t>, ArchiveEntry>> dated;
    dated.reserve(archivePaths.size());
    for (const std::string& path : archivePaths) {
        // The values go in by position, so they must follow the order of ArchiveEntry's fields.
        ArchiveEntry entry {
            path, measureTree(path).apparent, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, false};
        // Kept beside the entry for sorting only, since the entry itself holds the date as stored
        // text. It stays empty when the info is missing or its date does not parse.
        std::optional<std::time_t> when;
        if (const auto info = trashinfo::readItemInfo(path)) {
            entry.deletionDate = info->deletionDate;
            entry.originalSize = info->originalSize;
            // A Path naming no place (one climbing out of its volume) is shown as none.
            if (std::string original = trashinfo::originalLocation(path, info->path); !original.empty()) {
                entry.originalPath = std::move(original);
                entry.itemPath = itemLocation(path, *entry.originalPath, info->originalSize.has_value());
            }
            when = trashinfo::parseDeletionDate(info->deletionDate);
        } else if (const auto infoPath = trashinfo::infoPathForItem(path)) {
            entry.infoUnreadable = anythingAt(*infoPath);
        }
        entry.itemName = trashItemName(lastPathComponent(path), entry.originalPath, entry.originalSize.has_value());
        entry.agesFrom = trashlimit::trashedAt(path);
        dated.emplace_back(when, std::move(entry));
    }
    // Being stable, the sort leaves archives with equal dates, and all undated ones, in the order
    // they were given.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return deletedBefore(a.first, b.first); });
    std::vector<ArchiveEntry> entries;
    entries.reserve(dated.size());
    for (auto& [when, entry] : dated)
        entries.push_back(std::move(entry));
    return entries;
}

std::variant<std::string, NotFound, Ambiguous> resolveArchive(const std::string& given,
                                                              const std::vector<std::string>& archivePaths)
{
    std::vector<std::string> matches;
    for (const std::string& path : archivePaths) {
        if (namesArchive(given, path))
            matches.push_back(path);
    }
    if (matches.empty())
        return NotFound {};
    // Archives in two Trash folders can share a name; the caller gets every match, in the order of
    // archivePaths.
    if (matches.size() > 1)
        return Ambiguous {std::move(matches)};
    return matches.front();
}

bool namesItem(const std::string& given, const std::string& itemName, const std::string& path)
{
    const bool isPath = given.find('/') != std::string::npos;
    // An item name is tried only for text without a slash; anything else is left to the path
    // comparison.
    const bool item = !isPath && (itemName == given || displayText(itemName) == given);
    return item || namesArchive(given, path);
}

std::vector<ArchiveEntry> matchEntries(const std::string& given, const std::vector<ArchiveEntry>& entries)
{
    std::vector<ArchiveEntry> matches;
    for (const auto& entry : entries) {
        if (namesItem(given, entry.itemName, entry.path))
            matches.push_back(entry);
    }
    return matches;
}

} // namespace brellow::cli
