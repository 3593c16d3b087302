#pragma once
// What packing has saved: over the archives whose trash info records their
// item's original size (X-Brellow-OriginalSize), that size less the archive's.

#include <cstdint>
#include <string>
#include <vector>

namespace brellow {

struct Savings {
    std::int64_t bytes = 0;
    std::size_t archives = 0;
};

// Counts one archive: its item's original size less the archive's own size.
void countSaving(Savings& savings, std::uint64_t originalSize, std::uint64_t archiveSize);

// Reads each archive's trash info and size: call it off a window's main thread.
Savings savingsOf(const std::vector<std::string>& archivePaths);

// "Saved 1.2 GB in 340 archives" in the user's language (a loss shows as
// nothing saved).
std::string savedText(const Savings& savings);

} // namespace brellow
