#include "ArchiveExtraction.h"

#include "ChildProcess.h"
#include "Log.h"
#include "MyExtensions.h"
#include "SharedUtilities.h"

#include <sys/stat.h>

#include <optional>

namespace brellow {

std::vector<std::string> extractionArguments(const std::string& archivePath, const std::string& destination)
{
    return {"x", "-y", "-o" + destination, "-spd", archivePath};
}

namespace {

// A pipe, socket or device named like an archive (a crafted volume can hold
// one): the archiver would block on it or read it without end.
bool isSpecialFile(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
}

// Why the archive could not be extracted, or nothing when it was.
std::optional<std::string> runExtraction(const std::string& sevenZip, const std::string& archivePath,
                                         const std::string& destination)
{
    if (isSpecialFile(archivePath))
        return "it is a special file, not an archive";
    // runToCompletion logs a tool that cannot be started.
    const std::optional<ExitStatus> status = runToCompletion(sevenZip, extractionArguments(archivePath, destination));
    if (!status)
        return "the archiver could not be started";
    if (!status->succeeded())
        return "the archiver ended with " + status->describe();
    return std::nullopt;
}

} // namespace

bool extractArchive(SharedUtilities& utilities, const std::string& sevenZip, const std::string& archivePath,
                    const std::string& destination)
{
    if (const auto reason = runExtraction(sevenZip, archivePath, destination)) {
        logLine("Could not extract " + escapedString(archivePath) + " into " + escapedString(destination) + ": " +
                *reason + "; the archive is kept");
        return false;
    }
    utilities.removePath(archivePath);
    return true;
}

} // namespace brellow
