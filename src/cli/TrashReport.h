#pragma once
// What `brellow status` tells about the Trash below the helper's state and
// its last pass: the disk space of each Trash folder and its limit, what the
// last pass saved, and what the archives save in all.

#include "PassSummary.h"

#include <optional>
#include <string>
#include <vector>

namespace brellow::cli {

// The lines, each ended by a newline.
std::string trashStatusText(const std::vector<std::string>& trashFolders, std::optional<int> limitPercent,
                            const std::optional<PassSummary>& lastPass);

} // namespace brellow::cli
