#include "PackedArchives.h"

#include "FolderListing.h"
#include "MyExtensions.h"
#include "NoReplaceFile.h"
#include "SmallFile.h"
#include "StateFiles.h"
#include "TrashInfo.h"

#include <sys/stat.h>

#include <charconv>
#include <vector>

namespace brellow {

namespace {

constexpr const char* kStateName = "packed-archives";
constexpr std::size_t kFields = 7;

template <typename Number>
bool parseNumber(const std::string& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::optional<PackedArchive> parseRecord(const std::vector<std::string>& fields)
{
    PackedArchive archive;
    archive.awaited = fields[0] == "awaited";
    archive.archivePath = fields[1];
    archive.target = fields[2];
    if (archive.archivePath.empty() || archive.target.empty() || !parseNumber(fields[3], archive.size) ||
        !parseNumber(fields[4], archive.mtimeSeconds) || !parseNumber(fields[5], archive.mtimeMicroseconds) ||
        !parseNumber(fields[6], archive.originalSize))
        return std::nullopt;
    return archive;
}

} // namespace

std::string packedArchivesPath()
{
    const std::string folder = statefiles::folder();
    return folder.empty() ? folder : joinPath(folder, kStateName);
}

std::optional<PackedArchive> describePackedArchive(const std::string& archivePath)
{
    if (!isArchiveName(lastPathComponent(archivePath)))
        return std::nullopt;
    struct stat status {};
    if (::lstat(archivePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    const auto info = trashinfo::readItemInfo(archivePath);
    if (!info || !info->originalSize)
        return std::nullopt;
    PackedArchive archive;
    archive.archivePath = archivePath;
    archive.target = trashinfo::originalLocation(archivePath, info->path);
    if (archive.target.empty())
        return std::nullopt;
    archive.size = static_cast<std::uint64_t>(status.st_size);
    archive.mtimeSeconds = status.st_mtim.tv_sec;
    archive.mtimeMicroseconds = status.st_mtim.tv_nsec / 1000;
    archive.originalSize = *info->originalSize;
    return archive;
}

void addPackedArchives(const std::string& trashFolder, PackedArchiveMap& archives)
{
    for (const std::string& name : folderEntryNames(trashFolder).value_or(std::vector<std::string> {})) {
        if (auto archive = describePackedArchive(joinPath(trashFolder, name)))
            archives[archive->archivePath] = std::move(*archive);
    }
}

bool savePackedArchives(const PackedArchiveMap& archives, bool synced)
{
    const std::string folder = statefiles::folder();
    if (folder.empty())
        return false;
    std::string bytes;
    for (const auto& [path, archive] : archives) {
        for (const std::string& field :
             {std::string(archive.awaited ? "awaited" : "packed"), archive.archivePath, archive.target,
              std::to_string(archive.size), std::to_string(archive.mtimeSeconds),
              std::to_string(archive.mtimeMicroseconds), std::to_string(archive.originalSize)}) {
            bytes += field;
            bytes += '\0';
        }
    }
    if (bytes.size() > kSmallFileLimit)
        return false;
    return replaceFile(folder, kStateName, bytes, synced).has_value();
}

PackedArchiveMap loadPackedArchives()
{
    PackedArchiveMap archives;
    const std::string folder = statefiles::folder();
    if (folder.empty())
        return archives;
    const SmallFile file = readSmallFile(packedArchivesPath());
    if (!file.read())
        return archives;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end = file.text.find('\0'); end != std::string::npos; end = file.text.find('\0', start)) {
        fields.push_back(file.text.substr(start, end - start));
        start = end + 1;
        if (fields.size() < kFields)
            continue;
        if (auto archive = parseRecord(fields))
            archives[archive->archivePath] = std::move(*archive);
        fields.clear();
    }
    return archives;
}

} // namespace brellow
