#include "ArchiveExtraction.h"

#include "ChildProcess.h"
#include "Log.h"
#include "MyExtensions.h"
#include "SharedUtilities.h"

namespace brellow {

std::vector<std::string> extractionArguments(const std::string& archivePath, const std::string& destination)
{
    return {"x", "-y", "-o" + destination, "-spd", archivePath};
}

bool extractArchive(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archivePath,
                    const std::string& destination)
{
    // runToCompletion logs a tool that cannot be started.
    const std::optional<int> status = runToCompletion(sevenZip, extractionArguments(archivePath, destination));
    if (status != 0) {
        std::string reason = !status          ? "the archiver could not be started"
                             : *status == -1 ? "the archiver was ended by a signal"
                                             : "the archiver ended with status " + std::to_string(*status);
        logLine("Could not extract " + escapedString(archivePath) + " into " + escapedString(destination) + ": " +
                reason + "; the archive is kept");
        return false;
    }
    utilities.removePath(archivePath);
    return true;
}

} // namespace brellow
