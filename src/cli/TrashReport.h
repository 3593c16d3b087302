#pragma once
// What `brellow status` tells about the Trash below the helper's state: the
// disk space of each Trash folder and its limit, what the last pass saved,
// and what the archives save in all.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brellow::cli {

struct LastPass {
    std::uint64_t packed = 0;
    std::uint64_t bytesItems = 0;
    std::uint64_t bytesArchives = 0;
};

// The last pass's summary ($XDG_STATE_HOME/brellow/last-pass.json, default
// ~/.local/state/brellow); nothing when it is missing or not a JSON object.
std::optional<LastPass> readLastPass();

// The lines, each ended by a newline.
std::string trashStatusText(const std::vector<std::string>& trashFolders, std::optional<int> limitPercent,
                            const std::optional<LastPass>& lastPass);

} // namespace brellow::cli
