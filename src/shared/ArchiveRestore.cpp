#include "ArchiveRestore.h"

#include "ArchiveExtraction.h"

namespace brellow {

// Placeholder until restoring is built: extraction keeps its current behaviour.
ArchiveOutcome restoreArchive(SharedUtilities&, const std::string&, const std::string&)
{
    return {false, {}, "restoring is not available yet"};
}

ArchiveOutcome extractArchiveInto(SharedUtilities& utilities, const std::string& sevenZip,
                                  const std::string& archivePath, const std::string& destination)
{
    if (extractArchive(utilities, sevenZip, archivePath, destination))
        return {true, {destination}, {}};
    return {false, {}, "the archive could not be extracted"};
}

} // namespace brellow
