#pragma once
// A snapshot of a Trash entry's whole tree (the entry itself and, for a
// folder, everything below it, links not followed): enough to tell whether
// anything was added, removed, written or changed between two snapshots, and
// whether the tree holds a file that must never be read.

#include <cstdint>
#include <optional>
#include <string>

namespace brellow {

struct EntrySnapshot {
    bool exists = false;
    std::uint64_t fingerprint = 0; // over every node's name, kind, size, inode, change and modification time
    std::size_t nodes = 0;
    // Since the epoch; times later than the snapshot are left out.
    std::int64_t newestModificationNs = 0;
    // The bytes the tree holds: the sizes of its files and links (a folder
    // itself counts nothing), as the item's size before packing.
    std::uint64_t apparentSize = 0;
    // The disk space the tree takes: every node's allocated blocks, a file
    // with several names once, as du counts it.
    std::uint64_t allocatedSize = 0;
    // The first FIFO, socket or device found, by path.
    std::optional<std::string> specialFile;
    // The first node found on another file system than the folder holding
    // the entry (a mount point), by path.
    std::optional<std::string> otherFileSystem;
    // The first node found, other than the entry itself (what remains of a folder).
    std::optional<std::string> firstInside;

    bool sameAs(const EntrySnapshot& other) const
    {
        return exists == other.exists && fingerprint == other.fingerprint && nodes == other.nodes;
    }
};

EntrySnapshot snapshotEntry(const std::string& path);

} // namespace brellow
