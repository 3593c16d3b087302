#include "ArchiveListing.h"

#include "DisplayText.h"
#include "TrashInfo.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace brellow::cli {

namespace fs = std::filesystem;

namespace {

std::string lastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The size of a file, or of everything a folder holds; links are not followed.
std::uintmax_t sizeOnDisk(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return 0;
    if (!S_ISDIR(status.st_mode))
        return S_ISREG(status.st_mode) ? static_cast<std::uintmax_t>(status.st_size) : 0;

    std::uintmax_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && !it->is_symlink(error))
            total += it->file_size(error);
    }
    return total;
}

// A trash info Path relative to the volume names a place below the volume's
// top folder: the parent of .Trash-$uid, or of .Trash for .Trash/$uid.
std::string originalLocation(const std::string& archivePath, const std::string& storedPath)
{
    std::string path = trashinfo::unescapedPath(storedPath);
    if (path.empty() || path.front() == '/')
        return path;
    const fs::path trashDirectory = fs::path(archivePath).parent_path().parent_path();
    fs::path top = trashDirectory.parent_path();
    if (top.filename() == ".Trash")
        top = top.parent_path();
    return (top / path).string();
}

std::string orDash(const std::optional<std::string>& text)
{
    return text ? displayText(*text) : "-";
}

nlohmann::ordered_json orNull(const std::optional<std::string>& text)
{
    return text ? nlohmann::ordered_json(displayText(*text)) : nlohmann::ordered_json(nullptr);
}

std::string absolutePath(const std::string& given)
{
    if (!given.empty() && given.front() == '/')
        return fs::path(given).lexically_normal().string();
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? given : (current / given).lexically_normal().string();
}

} // namespace

std::vector<ArchiveEntry> describeArchives(const std::vector<std::string>& archivePaths)
{
    std::vector<ArchiveEntry> entries;
    entries.reserve(archivePaths.size());
    for (const std::string& path : archivePaths) {
        ArchiveEntry entry {path, sizeOnDisk(path), std::nullopt, std::nullopt};
        if (const auto info = trashinfo::readItemInfo(path)) {
            entry.deletionDate = info->deletionDate;
            entry.originalPath = originalLocation(path, info->path);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string formatText(const std::vector<ArchiveEntry>& entries)
{
    std::string text;
    for (const auto& entry : entries) {
        text += displayText(lastComponent(entry.path)) + '\t' + std::to_string(entry.size) + '\t' +
                orDash(entry.deletionDate) + '\t' + orDash(entry.originalPath) + '\n';
    }
    return text;
}

std::string formatJson(const std::vector<ArchiveEntry>& entries)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        list.push_back({
            {"name", displayText(lastComponent(entry.path))},
            {"path", displayText(entry.path)},
            {"size", entry.size},
            {"deletionDate", orNull(entry.deletionDate)},
            {"originalPath", orNull(entry.originalPath)},
        });
    }
    return list.dump(2) + "\n";
}

std::variant<std::string, NotFound, Ambiguous> resolveArchive(const std::string& given,
                                                                const std::vector<std::string>& archivePaths)
{
    const bool isPath = given.find('/') != std::string::npos;
    const std::string wanted = isPath ? absolutePath(given) : given;
    std::vector<std::string> matches;
    for (const std::string& path : archivePaths) {
        const std::string candidate = isPath ? fs::path(path).lexically_normal().string() : lastComponent(path);
        if (candidate == wanted || displayText(candidate) == wanted)
            matches.push_back(path);
    }
    if (matches.empty())
        return NotFound {};
    if (matches.size() > 1)
        return Ambiguous {std::move(matches)};
    return matches.front();
}

} // namespace brellow::cli
