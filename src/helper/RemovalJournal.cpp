#include "RemovalJournal.h"

#include "StateFiles.h"

namespace brellow::removaljournal {

namespace {

constexpr const char* kNoteName = "removal-in-progress";
// Paths may hold any byte but NUL, which ends each of them.
constexpr char kSeparator = '\0';

} // namespace

bool begin(const Removal& removal)
{
    return statefiles::write(kNoteName, removal.entryPath + kSeparator + removal.archivePath + kSeparator);
}

void end()
{
    statefiles::remove(kNoteName);
}

std::optional<Removal> pending()
{
    const auto text = statefiles::read(kNoteName);
    if (!text)
        return std::nullopt;
    const auto first = text->find(kSeparator);
    if (first == std::string::npos || first == 0)
        return std::nullopt;
    const auto second = text->find(kSeparator, first + 1);
    if (second == std::string::npos || second == first + 1)
        return std::nullopt;
    return Removal {text->substr(0, first), text->substr(first + 1, second - first - 1)};
}

} // namespace brellow::removaljournal
