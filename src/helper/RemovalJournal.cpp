#include "RemovalJournal.h"

#include "StateFiles.h"

namespace brellow::removaljournal {

namespace {

constexpr const char* kNoteName = "removal-in-progress";
// Paths may hold any byte but NUL, which ends each of them.
constexpr char kSeparator = '\0';

} // namespace

bool begin(const std::vector<Removal>& removals)
{
    std::string text;
    for (const auto& removal : removals)
        text += removal.entryPath + kSeparator + removal.archivePath + kSeparator;
    return statefiles::write(kNoteName, text);
}

bool begin(const Removal& removal)
{
    return begin(std::vector<Removal> {removal});
}

void end()
{
    statefiles::remove(kNoteName);
}

std::vector<Removal> pending()
{
    std::vector<Removal> removals;
    const std::string text = statefiles::read(kNoteName).value_or("");
    // Pairs of paths; a damaged pair ends the reading, what came before counts.
    for (std::size_t at = 0; at < text.size();) {
        const auto first = text.find(kSeparator, at);
        if (first == std::string::npos || first == at)
            break;
        const auto second = text.find(kSeparator, first + 1);
        if (second == std::string::npos || second == first + 1)
            break;
        removals.push_back({text.substr(at, first - at), text.substr(first + 1, second - first - 1)});
        at = second + 1;
    }
    return removals;
}

} // namespace brellow::removaljournal
