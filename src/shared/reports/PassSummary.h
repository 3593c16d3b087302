#pragma once
// The summary of the helper's last compaction pass: what it packed, expired
// and left in the Trash, and why. The helper replaces the file at the end of
// every pass; the settings window and `brellow status` show it.
//
// $XDG_STATE_HOME/brellow/last-pass.json (default ~/.local/state/brellow),
// one JSON object, replaced atomically (temporary file, fsync, rename).

#include "PassNotice.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

struct PassSummary {
    std::string started; // local time, "YYYY-MM-DDThh:mm:ss"
    std::string finished;
    bool cancelled = false;
    std::uint64_t packed = 0;       // items archived and removed
    std::uint64_t expired = 0;      // old archives removed
    std::uint64_t limitRemoved = 0; // archives removed to keep the Trash under its size limit
    // Items left in the Trash, by reason.
    std::uint64_t beingWritten = 0;  // modified in the last seconds
    std::uint64_t special = 0;       // is or holds a FIFO, socket or device
    std::uint64_t changed = 0;       // changed while the archiver read it
    std::uint64_t failed = 0;        // the archiver, the move or the removal failed
    std::uint64_t mountPoints = 0;   // is or holds a mount point
    std::uint64_t hidden = 0;        // a name beginning with ".": never packed
    std::uint64_t ownArchives = 0;   // a zip or 7z that Brellow did not make: kept as it is
    std::uint64_t bytesItems = 0;    // apparent sizes of the packed items' trees
    std::uint64_t bytesArchives = 0; // sizes of their archives
    // The disk space (allocated blocks) the packed items took and their
    // archives take: what the disk got back. Nothing in a summary of a
    // helper that did not count it.
    std::optional<std::uint64_t> diskItems;
    std::optional<std::uint64_t> diskArchives;
    // Items another program restored from the Trash as their archive and the
    // helper unpacked where they landed, since the pass before ended.
    std::vector<std::string> unpackedAfterRestore;
    // What the pass told the user, or would have with notices on (PassNotice.h).
    std::optional<PassNotice> notice;

    std::uint64_t leftTotal() const
    {
        return beingWritten + special + changed + failed + mountPoints + hidden + ownArchives;
    }
    // What the pass gave back on the disk: the blocks the items took less
    // those their archives take (negative when the archives take more);
    // the apparent sizes for a summary without the disk figures.
    std::int64_t spaceSaved() const;
    bool operator==(const PassSummary&) const = default;
};

// A moment in the local time zone as the summary writes it.
std::string summaryTimestamp(std::time_t when);

// Empty when no home folder is known.
std::filesystem::path passSummaryPath();

std::string passSummaryJson(const PassSummary& summary);
// Nothing for text that is not such an object; missing or mistyped counts read as 0.
std::optional<PassSummary> parsePassSummary(const std::string& text);

// Replaces the file (creating its folder, mode 0700). False on failure.
bool writePassSummary(const PassSummary& summary, const std::filesystem::path& path = passSummaryPath());
// Nothing when the file is missing, unreadable or damaged.
std::optional<PassSummary> readPassSummary(const std::filesystem::path& path = passSummaryPath());

// The summary as the window and the command line show it, in the user's
// language: a line on when the pass ran and what it did, one on what it left
// and why (when it left anything), and its notice's title and text (when it
// has one).
std::vector<std::string> describePassSummary(const PassSummary& summary);

// "Space saved by the last pass: 3.0 MB", or "…: nothing (its archives take
// 488 bytes more)" when they grew, in the user's language.
std::string passSavingText(const PassSummary& summary);

// "NAME was restored from the Trash by another program and unpacked": what the
// summary, the window and the helper's log say of such an item (the helper
// installs no translation: its log stays English).
std::string unpackedAfterRestoreText(const std::string& itemName);

} // namespace brellow
