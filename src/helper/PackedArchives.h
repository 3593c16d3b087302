#pragma once
// What the helper remembers of the archives it packed, so that it can tell
// one again after another program has restored it out of the Trash (its
// trash info is gone by then): where the archive lay and where its info said
// it came from, its size and modification time, and its item's size. Kept in
// $XDG_STATE_HOME/brellow/packed-archives across runs of the helper.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace brellow {

struct PackedArchive {
    std::string archivePath;   // in a Trash folder's files/
    std::string target;        // its trash info's Path, absolute: where a restore puts it
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeMicroseconds = 0;   // a copy to another file system may keep no more
    std::uint64_t originalSize = 0;       // X-Brellow-OriginalSize
    // The archive left the Trash and nothing that could be it stood at its
    // target yet: looked for once more at the next pass.
    bool awaited = false;
    bool operator==(const PackedArchive&) const = default;
};

using PackedArchiveMap = std::map<std::string, PackedArchive>;   // by archivePath

// The record of an archive lying in files/ whose trash info carries
// X-Brellow-OriginalSize; nothing for any other entry.
std::optional<PackedArchive> describePackedArchive(const std::string& archivePath);

// The archives packed in one Trash folder (a files/ folder).
void addPackedArchives(const std::string& trashFolder, PackedArchiveMap& archives);

// The state file: records separated by NUL bytes, fields too. False when it
// could not be written (or would be too large to read back).
bool savePackedArchives(const PackedArchiveMap& archives, bool synced = true);
// Where the state file lies; empty when no home is known.
std::string packedArchivesPath();
PackedArchiveMap loadPackedArchives();

} // namespace brellow
