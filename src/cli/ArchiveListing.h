#pragma once
// What `brellow list` shows of the archives in the Trash folders, and how
// `brellow extract` finds the archive a user names.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brellow::cli {

struct ArchiveEntry {
    std::string path;                          // absolute, as bytes
    std::uintmax_t size = 0;                   // bytes; a folder counts what it holds
    std::optional<std::string> deletionDate;   // from the trash info, as stored
    std::optional<std::string> originalPath;   // from the trash info, unescaped bytes
};

// Describes each archive path (as findAllCompactedTrash gives them).
std::vector<ArchiveEntry> describeArchives(const std::vector<std::string>& archivePaths);

// One line per archive: name, size, deletion date, original path, separated
// by tabs, "-" for what is unknown; names and paths shown escaped.
std::string formatText(const std::vector<ArchiveEntry>& entries);
// A JSON array of objects: name, path, size, deletionDate, originalPath (null
// when unknown); names and paths escaped as in the text form.
std::string formatJson(const std::vector<ArchiveEntry>& entries);

struct NotFound {};
struct Ambiguous {
    std::vector<std::string> candidates;
};
// The archive among archivePaths that a user means by `given`: its path (as
// given, or made absolute from the current folder), its name, or either of
// them as `brellow list` shows them escaped. More than one match is ambiguous.
std::variant<std::string, NotFound, Ambiguous> resolveArchive(const std::string& given,
                                                                const std::vector<std::string>& archivePaths);

} // namespace brellow::cli
