#pragma once
// What an archive holds, from the archiver's technical listing (`7za l -slt`),
// read before anything is unpacked: how many entries and how big, and whether
// it is encrypted or holds "anti-items" (7z entries that mean "delete this
// name" when the archive is unpacked), and which entries are symbolic links.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include "Error.h"
#include <vector>

namespace brellow {

// One entry as the listing names it: its path inside the archive, its
// unpacked size and its modification time as the archiver prints them.
struct ListedEntry {
    std::string path;
    std::uint64_t size = 0;
    std::string modified; // "YYYY-MM-DD hh:mm:ss", or empty
    bool folder = false;
};

struct ArchiveListing {
    std::uint64_t entries = 0;
    std::vector<std::uint64_t> sizes; // each entry's unpacked size, in listing order
    bool antiItems = false;
    bool encrypted = false;              // an entry, or the archive's headers
    std::set<std::string> topLevelNames; // as the archiver prints them
    std::vector<ListedEntry> listed;     // every entry, in listing order
    std::vector<std::string> linkPaths;  // the paths of entries that are symbolic links
};

// The first entry that lies inside a link entry of the same archive ("a/x"
// where "a" is a link), which unpacking would write through the link to
// wherever it points; nothing when there is none. Paths are compared as the
// archiver resolves them: empty and "." parts left out, "\\" taken as a
// separator too, and ".." both resolved and left out.
std::optional<std::string> entryThroughLink(const ArchiveListing& listing);

// Keeps the archiver from asking for a password: a password that opens nothing.
inline constexpr const char* kNoPasswordOption = "-pbrellow-no-password";

// Lists the open archive (a regular file) with sevenZip, which reads it
// through /proc/self/fd. Never prompts: standard input is /dev/null and a
// password that opens nothing is given, so headers that are encrypted make
// the listing fail and say so. Gives the listing, or why not.
Result<ArchiveListing> listArchive(const std::string& sevenZip, int archiveFd);

// Adds what one line of the technical listing says to listing; inEntries
// tells whether the per-entry part (after the "----------" line) has begun.
void parseListingLine(std::string_view line, bool& inEntries, ArchiveListing& listing);

// The switch that makes the archiver whose banner (its output when run
// without arguments) this is keep links as they are, absolute or climbing
// out ("-snld20" from 7-Zip 25.01 on, "-snld" from 20), or nothing for older
// builds, which keep them anyway.
std::optional<std::string> keepLinksOption(std::string_view banner);
// The same for the archiver at sevenZip, asked once per process.
std::optional<std::string> keepLinksOptionOf(const std::string& sevenZip);

// The target the archive stores for its link entry, read from the archive
// (sevenZip, the open archiveFd); nothing when it cannot be read.
std::optional<std::string> storedLinkTarget(const std::string& sevenZip, int archiveFd, const std::string& entry);

// The path under which a child that was passed fd opens the same file.
std::string descriptorPath(int fd);

} // namespace brellow
