#pragma once
// What packing has saved: what the disk got back, over the packed items. An
// item counts the disk space it took (allocated blocks, recorded in its
// archive's trash info as X-Brellow-OriginalDiskSize) less the blocks its
// archive takes, as du sees them; an archive made before that was recorded
// counts its item's bytes (X-Brellow-OriginalSize) less its own. An archive
// that takes more than its item counts against the saving.

#include <cstdint>
#include <string>
#include <vector>

namespace brellow {

struct TrashItem;

struct Savings {
    std::int64_t bytes = 0; // negative when the archives take more than their items took
    std::size_t archives = 0;
};

// Counts one archive: its item's original size less the archive's own size.
void countSaving(Savings& savings, std::uint64_t originalSize, std::uint64_t archiveSize);
// Counts a packed item (nothing for any other), on the disk where its trash
// info says what it took.
void countSaving(Savings& savings, const TrashItem& item);

// Reads each archive's trash info and size: call it off a window's main thread.
Savings savingsOf(const std::vector<std::string>& archivePaths);

// "Saved 1.2 GB in 340 archives", or "Saved nothing (the archives take 488
// bytes more) in 3 archives", in the user's language.
std::string savedText(const Savings& savings);

} // namespace brellow
