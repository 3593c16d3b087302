#pragma once
// The helper's progress broadcast: one string "PHASE DONE TOTAL NAME", sent
// when an item's packing starts or ends (PACK) and when the removal of an old
// archive (EXPIRE) or of an archive over the Trash's size limit (LIMIT)
// starts. DONE is how many items of that phase the pass has finished, TOTAL
// how many the phase has in the pass, NAME the item's name escaped as log
// lines escape paths: for PACK the item packed longest among those being
// packed. The name runs to the end of the string, so it may hold spaces;
// while several items are packed at once a tab and how many more are being
// packed follow it ("PACK 18 21 holiday.mp4	1"). An escaped name never holds
// a tab.

#include "Translation.h" // groupedCount

#include <cstdint>
#include <optional>
#include <string>

namespace brellow {

namespace progress {
inline constexpr const char* kPack = "PACK";
inline constexpr const char* kExpire = "EXPIRE";
inline constexpr const char* kLimit = "LIMIT";
} // namespace progress

struct ProgressReport {
    std::string phase;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    std::string name;         // escaped, as sent
    std::uint64_t others = 0; // items being packed besides the one named

    bool operator==(const ProgressReport&) const = default;
};

std::string formatProgress(const ProgressReport& report);
// Nothing for a string of another shape or an unknown phase.
std::optional<ProgressReport> parseProgress(const std::string& text);

// What a report says to the user, in the user's language, with the item's
// name as it is to be shown: "Packing photos (3 of 12)", "Packing
// holiday.mp4 and 1 more (19 of 21)", "Removing old archives (120 of
// 4 858): a.zip", "Removing archives over the Trash's size limit (1 of 3):
// b.zip". The number is the item's own (one more than those done).
std::string progressText(const ProgressReport& report, const std::string& shownName);

} // namespace brellow
