/*
 * Reduces an extraction's outcome to its ok flag, so false can also follow entries already placed.
 */
#include "ArchiveExtraction.h"

#include "ArchiveRestore.h"

namespace brellow {

bool extractArchive(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archivePath,
                    const std::string& destination)
{
    return extractArchiveInto(utilities, sevenZip, archivePath, destination).ok;
}

} // namespace brellow
