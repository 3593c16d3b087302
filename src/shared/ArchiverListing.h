#pragma once
// What an archive holds, from the archiver's technical listing (`7za l -slt`),
// read before anything is unpacked: how many entries and how big, and whether
// it is encrypted or holds "anti-items" (7z entries that mean "delete this
// name" when the archive is unpacked).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brellow {

// One entry as the listing names it: its path inside the archive, its
// unpacked size and its modification time as the archiver prints them.
struct ListedEntry {
    std::string path;
    std::uint64_t size = 0;
    std::string modified;   // "YYYY-MM-DD hh:mm:ss", or empty
    bool folder = false;
};

struct ArchiveListing {
    std::uint64_t entries = 0;
    std::vector<std::uint64_t> sizes;   // each entry's unpacked size, in listing order
    bool antiItems = false;
    bool encrypted = false;             // an entry, or the archive's headers
    std::set<std::string> topLevelNames;  // as the archiver prints them
    std::vector<ListedEntry> listed;      // every entry, in listing order
};

// Keeps the archiver from asking for a password: a password that opens nothing.
inline constexpr const char* kNoPasswordOption = "-pbrellow-no-password";

// Lists the open archive (a regular file) with sevenZip, which reads it
// through /proc/self/fd. Never prompts: standard input is /dev/null and a
// password that opens nothing is given, so headers that are encrypted make
// the listing fail and say so. Gives the listing, or a reason in words.
std::variant<ArchiveListing, std::string> listArchive(const std::string& sevenZip, int archiveFd);

// Adds what one line of the technical listing says to listing; inEntries
// tells whether the per-entry part (after the "----------" line) has begun.
void parseListingLine(std::string_view line, bool& inEntries, ArchiveListing& listing);

// The path under which a child that was passed fd opens the same file.
std::string descriptorPath(int fd);

} // namespace brellow
