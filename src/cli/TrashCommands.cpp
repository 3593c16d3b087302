// list, extract and restore: the archive browser's work, from a terminal.

#include "Commands.h"

#include "ArchiveListing.h"
#include "ArchiveRestore.h"
#include "DisplayText.h"
#include "MyExtensions.h"
#include "Removal.h"
#include "TrashDiscovery.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace brellow::cli {

namespace {

bool isExecutable(const std::filesystem::path& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

// Every named archive, checked before anything is extracted: only archives
// of the Trash folders are taken, since a successful extraction removes them.
std::optional<std::vector<std::string>> resolveAll(const std::vector<std::string>& given)
{
    const std::vector<std::string> archives = findAllCompactedTrash();
    std::vector<std::string> resolved;
    for (const std::string& name : given) {
        const auto found = resolveArchive(name, archives);
        if (const auto* path = std::get_if<std::string>(&found)) {
            // An archive named twice is extracted once.
            if (std::find(resolved.begin(), resolved.end(), *path) == resolved.end())
                resolved.push_back(*path);
        } else if (std::holds_alternative<NotFound>(found)) {
            printError("not an archive in your Trash folders: " + displayText(name));
            return std::nullopt;
        } else {
            printError(displayText(name) + " names several archives; give its full path (see brellow list --json)");
            return std::nullopt;
        }
    }
    return resolved;
}

// A path a user typed, absolute and without ".", ".." or a trailing "/".
std::string absolutePath(const std::string& given)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(given, error);
    std::string path = error ? given : absolute.lexically_normal().string();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string nameOf(const std::string& path)
{
    return displayText(lastPathComponent(path));
}

// The 7za of this installation, or nothing after an error line.
std::optional<std::string> archiver(const Context& context)
{
    const auto sevenZip = context.resourceFolder / "7za";
    if (!isExecutable(sevenZip)) {
        printError("the archiver " + displayText(sevenZip.string()) + " is missing; install p7zip-full");
        return std::nullopt;
    }
    return sevenZip.string();
}

// Removal reads the secure-removal settings of this edition's domain and runs
// the srm of this installation.
Removal removalFor(const Context& context)
{
    return Removal(context.appID, (context.resourceFolder / "srm").string());
}

// The destination folder of extract, made when missing (as the archiver did),
// with the modes the umask leaves. False after an error line.
bool ensureFolder(const std::string& folder)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::string failedAt;
    if (createDirectoriesAtPath(folder, 0777 & ~mask, &failedAt))
        return true;
    printError("cannot create " + displayText(failedAt) + ": " + std::strerror(errno));
    return false;
}

// Prints where an archive's entries went and, when something failed, one
// error line. True when the archive was wholly consumed.
bool report(const std::string& action, const std::string& done, const std::string& archive,
            const ArchiveOutcome& outcome)
{
    for (const std::string& placed : outcome.placed)
        std::cout << done << " " << nameOf(archive) << " -> " << displayText(placed) << std::endl;
    if (outcome.ok)
        return true;
    if (outcome.placed.empty())
        printError("could not " + action + " " + nameOf(archive) + ": " + displayText(outcome.reason) +
                   "; the archive is kept");
    else
        printError(nameOf(archive) + ": " + displayText(outcome.reason));
    return false;
}

// The archives trashed from each original path given (the newest one, or
// every one with all), oldest first. A path without an archive is one error
// line and marks failed.
std::vector<std::string> archivesOfOriginals(const std::vector<std::string>& originals, bool all, bool& failed)
{
    const auto entries = describeArchives(findAllCompactedTrash());   // by deletion date
    std::vector<std::string> chosen;
    for (const std::string& given : originals) {
        const std::string wanted = absolutePath(given);
        std::vector<std::string> matches;
        for (const auto& entry : entries) {
            const bool same = (entry.itemPath && *entry.itemPath == wanted) ||
                              (entry.originalPath && *entry.originalPath == wanted);
            if (same)
                matches.push_back(entry.path);
        }
        if (matches.empty()) {
            printError("no archive in your Trash folders was trashed from " + displayText(wanted));
            failed = true;
            continue;
        }
        if (!all)
            matches.erase(matches.begin(), matches.end() - 1);
        for (const std::string& path : matches) {
            if (std::find(chosen.begin(), chosen.end(), path) == chosen.end())
                chosen.push_back(path);
        }
    }
    return chosen;
}

} // namespace

int runList(const Invocation& invocation)
{
    const auto entries = describeArchives(findAllCompactedTrash());
    std::cout << (invocation.json ? formatJson(entries) : formatText(entries)) << std::flush;
    return kExitSuccess;
}

int runExtract(const Invocation& invocation, const Context& context)
{
    const auto sevenZip = archiver(context);
    if (!sevenZip)
        return kExitFailure;
    const Removal removal = removalFor(context);
    const auto archives = resolveAll(invocation.archives);
    if (!archives)
        return kExitUsage;

    const std::string destination = absolutePath(invocation.destination.value_or("."));
    if (!ensureFolder(destination))
        return kExitFailure;
    int result = kExitSuccess;
    for (const std::string& archive : *archives) {
        if (!report("extract", "extracted", archive, extractArchiveInto(removal, *sevenZip, archive, destination)))
            result = kExitFailure;
    }
    return result;
}

int runRestore(const Invocation& invocation, const Context& context)
{
    const auto sevenZip = archiver(context);
    if (!sevenZip)
        return kExitFailure;
    const Removal removal = removalFor(context);
    bool failed = false;
    std::vector<std::string> archives;
    if (invocation.originals) {
        archives = archivesOfOriginals(invocation.archives, invocation.all, failed);
    } else {
        const auto resolved = resolveAll(invocation.archives);
        if (!resolved)
            return kExitFailure;
        archives = *resolved;
    }
    for (const std::string& archive : archives) {
        if (!report("restore", "restored", archive, restoreArchive(removal, *sevenZip, archive)))
            failed = true;
    }
    return failed ? kExitFailure : kExitSuccess;
}

} // namespace brellow::cli
