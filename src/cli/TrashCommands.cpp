// list, extract and restore: the archive browser's work, from a terminal.

#include "Commands.h"

#include "ArchiveListing.h"
#include "ArchiveRestore.h"
#include "DisplayText.h"
#include "MyExtensions.h"
#include "Removal.h"
#include "Settings.h"
#include "TrashDiscovery.h"
#include "Translation.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace brellow::cli {

namespace {

// The folder an item was trashed from, for telling candidates apart.
std::string originFolder(const ArchiveEntry& entry)
{
    return entry.itemPath ? displayText(parentPath(*entry.itemPath))
                          : translate("brellow::cli", "an unknown folder");
}

// The archives a user means by each name (an item's name, an archive's name
// or path), oldest first, each once. A name of nothing, or of several
// archives without --all or --newest, is an error (the candidates listed)
// and marks failed; the other names are still chosen.
std::vector<ArchiveEntry> chooseArchives(const std::vector<std::string>& given, const Invocation& invocation,
                                         bool& failed)
{
    const auto entries = describeArchives(findAllCompactedTrash());   // by deletion date
    std::vector<ArchiveEntry> chosen;
    const auto choose = [&chosen](const ArchiveEntry& entry) {
        const bool taken = std::any_of(chosen.begin(), chosen.end(),
                                       [&](const ArchiveEntry& other) { return other.path == entry.path; });
        if (!taken)
            chosen.push_back(entry);
    };
    for (const std::string& name : given) {
        auto matches = matchEntries(name, entries);
        if (matches.empty()) {
            printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "nothing in your Trash folders is named %1"),
                               {displayText(name)}));
            failed = true;
        } else if (matches.size() == 1 || invocation.all) {
            std::for_each(matches.begin(), matches.end(), choose);
        } else if (invocation.newest) {
            // Dated ones sort first: the newest is the last one with a date.
            const auto dated = std::find_if(matches.rbegin(), matches.rend(),
                                            [](const ArchiveEntry& entry) { return entry.deletionDate.has_value(); });
            choose(dated != matches.rend() ? *dated : matches.back());
        } else {
            printError(withArguments(
                translate("brellow::cli",
                          "%1 names %Ln item(s) in your Trash; none is taken (give --newest, --all or an archive's path):",
                          nullptr, countArgument(matches.size())),
                {displayText(name)}));
            // The deletion dates as `list` shows them, to tell the candidates apart.
            for (const auto& entry : matches) {
                const std::string deleted =
                    entry.deletionDate
                        ? cliText(QT_TRANSLATE_NOOP("brellow::cli", "deleted %1"),
                                  {displayText(*entry.deletionDate)})
                        : translate("brellow::cli", "deleted at an unknown time");
                const std::string from =
                    cliText(QT_TRANSLATE_NOOP("brellow::cli", "from %1"), {originFolder(entry)});
                std::cerr << "  " << displayText(entry.path) << '\t' << deleted << '\t' << from << std::endl;
            }
            failed = true;
        }
    }
    return chosen;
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

// The 7za of this installation, or nothing after an error line.
std::optional<std::string> archiver(const Context& context)
{
    const auto sevenZip = context.archiverPath();
    if (!context.hasArchiver()) {
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "the archiver %1 is missing; install p7zip-full"),
                           {displayText(sevenZip.string())}));
        return std::nullopt;
    }
    return sevenZip.string();
}

// Removal reads the secure-removal settings of this edition's domain and runs
// the srm of this installation.
Removal removalFor(const Context& context)
{
    return Removal(context.appID, context.installation.secureRemover().string());
}

// The destination folder of extract: an existing folder, or with --parents
// made when missing, with the modes the umask leaves. False after an error line.
bool ensureFolder(const std::string& folder, bool parents)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return true;
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "%1 is not a folder"), {displayText(folder)}));
        return false;
    }
    if (!parents) {
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "there is no folder %1 (give --parents to make it)"),
                           {displayText(folder)}));
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto made = createDirectoriesAtPath(folder, 0777 & ~mask);
    if (made)
        return true;
    printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "cannot create %1: %2"),
                       {displayText(made.error().file()), std::strerror(made.error().code())}));
    return false;
}

// Prints where an archive's entries went (restored or extracted), with full
// paths (and for a restore whose place was taken, which path was), and when
// something failed one error line. True when the archive was wholly consumed.
bool report(bool restoring, const ArchiveEntry& archive, const ArchiveOutcome& outcome)
{
    const std::string shown = displayText(archive.path);
    for (const std::string& placed : outcome.placed) {
        const bool taken = restoring && archive.itemPath && placed != *archive.itemPath;
        if (taken)
            std::cout << cliText(QT_TRANSLATE_NOOP("brellow::cli", "restored %1 -> %2 (%3 was taken)"),
                                 {shown, displayText(placed), displayText(*archive.itemPath)});
        else
            std::cout << (restoring
                              ? cliText(QT_TRANSLATE_NOOP("brellow::cli", "restored %1 -> %2"),
                                        {shown, displayText(placed)})
                              : cliText(QT_TRANSLATE_NOOP("brellow::cli", "extracted %1 -> %2"),
                                        {shown, displayText(placed)}));
        std::cout << std::endl;
    }
    if (outcome.ok)
        return true;
    const std::string reason = displayText(outcome.error ? outcome.error->shown() : std::string());
    if (!outcome.placed.empty())
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "%1: %2"), {shown, reason}));
    else if (restoring)
        printError(
            cliText(QT_TRANSLATE_NOOP("brellow::cli", "could not restore %1: %2; the archive is kept"),
                    {shown, reason}));
    else
        printError(
            cliText(QT_TRANSLATE_NOOP("brellow::cli", "could not extract %1: %2; the archive is kept"),
                    {shown, reason}));
    return false;
}

// The archives trashed from each original path given (the newest one, or
// every one with all), oldest first. A path without an archive is one error
// line and marks failed.
std::vector<ArchiveEntry> archivesOfOriginals(const std::vector<std::string>& originals, bool all, bool& failed)
{
    const auto entries = describeArchives(findAllCompactedTrash());   // by deletion date
    std::vector<ArchiveEntry> chosen;
    for (const std::string& given : originals) {
        const std::string wanted = absolutePath(given);
        std::vector<ArchiveEntry> matches;
        for (const auto& entry : entries) {
            const bool same = (entry.itemPath && *entry.itemPath == wanted) ||
                              (entry.originalPath && *entry.originalPath == wanted);
            if (same)
                matches.push_back(entry);
        }
        if (matches.empty()) {
            printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "no archive in your Trash folders was trashed from %1"),
                               {displayText(wanted)}));
            failed = true;
            continue;
        }
        if (!all)
            matches.erase(matches.begin(), matches.end() - 1);
        for (const ArchiveEntry& match : matches) {
            const bool taken = std::any_of(chosen.begin(), chosen.end(),
                                           [&](const ArchiveEntry& other) { return other.path == match.path; });
            if (!taken)
                chosen.push_back(match);
        }
    }
    return chosen;
}

} // namespace

int runList(const Invocation& invocation, const Context& context)
{
    bool failed = false;
    std::vector<ArchiveEntry> entries;
    if (invocation.archives.empty()) {
        entries = describeArchives(findAllCompactedTrash());
    } else {
        // Every archive each name names: listing chooses nothing.
        Invocation every = invocation;
        every.all = true;
        entries = chooseArchives(invocation.archives, every, failed);
    }
    const Settings settings = Settings::forAppID(context.appID);
    std::cout << (invocation.json ? formatJson(entries, settings) : formatText(entries, settings, invocation.archiveNames))
              << std::flush;
    return failed ? kExitFailure : kExitSuccess;
}

int runExtract(const Invocation& invocation, const Context& context)
{
    const auto sevenZip = archiver(context);
    if (!sevenZip)
        return kExitFailure;
    const Removal removal = removalFor(context);
    // Every name is checked before anything is extracted, since a successful
    // extraction removes the archive.
    bool failed = false;
    const auto archives = chooseArchives(invocation.archives, invocation, failed);
    if (failed)
        return kExitFailure;

    const std::string destination = absolutePath(invocation.destination.value_or("."));
    if (!ensureFolder(destination, invocation.parents))
        return kExitFailure;
    int result = kExitSuccess;
    for (const ArchiveEntry& archive : archives) {
        if (!report(false, archive, extractArchiveInto(removal, *sevenZip, archive.path, destination)))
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
    // Each name on its own: one that names nothing, or too much, does not
    // keep the others from being restored.
    const std::vector<ArchiveEntry> archives = invocation.originals
                                                   ? archivesOfOriginals(invocation.archives, invocation.all, failed)
                                                   : chooseArchives(invocation.archives, invocation, failed);
    for (const ArchiveEntry& archive : archives) {
        if (!report(true, archive, restoreArchive(removal, *sevenZip, archive.path)))
            failed = true;
    }
    return failed ? kExitFailure : kExitSuccess;
}

bool Context::hasArchiver() const
{
    return ::access(archiverPath().c_str(), X_OK) == 0;
}

} // namespace brellow::cli
