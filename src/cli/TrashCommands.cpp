// list, extract, restore, rm and empty: the Trash page's work, from a terminal.

#include "Commands.h"

#include "ArchiveListing.h"
#include "ArchiveRestore.h"
#include "DisplayText.h"
#include "MyExtensions.h"
#include "Removal.h"
#include "Settings.h"
#include "TrashDiscovery.h"
#include "TrashInfo.h"
#include "TrashItems.h"
#include "TrashListing.h"
#include "Translation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <chrono>
#include <iostream>
#include <limits>

namespace brellow::cli {

namespace {

// What tells the candidates of an ambiguous name apart, for either kind of
// entry: its path, when it was deleted and the folder it came from.
struct Candidate {
    const std::string& path;
    std::optional<std::time_t> deleted;
    std::optional<std::string> folder;
};

Candidate candidateOf(const ArchiveEntry& entry)
{
    return {entry.path, entry.deletionDate ? trashinfo::parseDeletionDate(*entry.deletionDate) : std::nullopt,
            entry.itemPath ? std::optional(parentPath(*entry.itemPath)) : std::nullopt};
}

Candidate candidateOf(const TrashItem& item)
{
    return {item.path, item.deleted, item.originalPath.empty() ? std::nullopt : std::optional(item.originalFolder())};
}

bool namesEntry(const std::string& given, const ArchiveEntry& entry)
{
    return namesItem(given, entry.itemName, entry.path);
}

bool namesEntry(const std::string& given, const TrashItem& item)
{
    return namesItem(given, item.name, item.path);
}

// What an ambiguous name left undone, in each command's words.
enum class Verb { Restore, Extract, Remove };

std::string ambiguousText(Verb verb, const std::string& name, std::size_t count)
{
    const char* text =
        verb == Verb::Restore
            ? QT_TRANSLATE_N_NOOP(
                  "brellow::cli",
                  "%1 names %Ln item(s) in your Trash; none was restored (give --newest, --all or an archive's path):")
        : verb == Verb::Extract
            ? QT_TRANSLATE_N_NOOP(
                  "brellow::cli",
                  "%1 names %Ln item(s) in your Trash; none was extracted (give --newest, --all or an archive's path):")
            : QT_TRANSLATE_N_NOOP("brellow::cli", "%1 names %Ln item(s) in your Trash; none was removed (give "
                                                  "--newest, --all or its path in the Trash):");
    return withArguments(translate("brellow::cli", text, nullptr, countArgument(count)), {displayText(name)});
}

// The entries a user means by one name (an item's name, an entry's name or
// path), from entries ordered by deletion date. A name of nothing, or of
// several without --all or --newest, is an error (the candidates listed) and
// gives none.
template <typename Entry>
std::vector<const Entry*> chooseFor(const std::string& name, const std::vector<Entry>& entries,
                                    const Invocation& invocation, Verb verb)
{
    std::vector<const Entry*> matches;
    for (const Entry& entry : entries) {
        if (namesEntry(name, entry))
            matches.push_back(&entry);
    }
    if (matches.empty()) {
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "nothing in your Trash folders is named %1"),
                           {displayText(name)}));
        return {};
    }
    if (matches.size() == 1 || invocation.all)
        return matches;
    if (invocation.newest) {
        // Dated ones sort first: the newest is the last one with a date.
        const auto dated = std::find_if(matches.rbegin(), matches.rend(),
                                        [](const Entry* entry) { return candidateOf(*entry).deleted.has_value(); });
        return {dated != matches.rend() ? *dated : matches.back()};
    }
    printError(ambiguousText(verb, name, matches.size()));
    // The deletion dates as `list` shows them, to tell the candidates apart.
    for (const Entry* entry : matches) {
        const Candidate candidate = candidateOf(*entry);
        const std::string deleted = candidate.deleted ? cliText(QT_TRANSLATE_NOOP("brellow::cli", "deleted %1"),
                                                                {shownDateTime(*candidate.deleted)})
                                                      : translate("brellow::cli", "deleted at an unknown time");
        const std::string folder =
            candidate.folder ? displayText(*candidate.folder) : translate("brellow::cli", "an unknown folder");
        const std::string from = cliText(QT_TRANSLATE_NOOP("brellow::cli", "from %1"), {folder});
        std::cerr << "  " << displayText(candidate.path) << '\t' << deleted << '\t' << from << std::endl;
    }
    return {};
}

// What every name given means, each entry once, in the order of the names;
// a name that gives none marks failed.
template <typename Entry>
std::vector<const Entry*> chooseEach(const Invocation& invocation, const std::vector<Entry>& entries, Verb verb,
                                     bool& failed)
{
    std::vector<const Entry*> chosen;
    for (const std::string& name : invocation.archives) {
        const auto named = chooseFor(name, entries, invocation, verb);
        failed = failed || named.empty();
        for (const Entry* entry : named) {
            if (std::find(chosen.begin(), chosen.end(), entry) == chosen.end())
                chosen.push_back(entry);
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
    printError(made.error().shown());
    return false;
}

// Prints where an entry of the Trash went (restored or extracted), with full
// paths (and for a restore placed elsewhere than wanted, that this was
// taken), and when something failed one error line. True when the entry was
// wholly consumed.
bool report(bool restoring, const std::string& path, const ArchiveOutcome& outcome, const std::string& wanted = {})
{
    const std::string shown = displayText(path);
    for (const std::string& placed : outcome.placed) {
        const bool taken = restoring && !wanted.empty() && placed != wanted;
        if (taken)
            std::cout << cliText(QT_TRANSLATE_NOOP("brellow::cli", "restored %1 -> %2 (%3 was taken)"),
                                 {shown, displayText(placed), displayText(wanted)});
        else
            std::cout << (restoring ? cliText(QT_TRANSLATE_NOOP("brellow::cli", "restored %1 -> %2"),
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
    else if (restoring && !isArchiveName(lastPathComponent(path)))
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "could not restore %1: %2; it stays in the Trash"),
                           {shown, reason}));
    else if (restoring)
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "could not restore %1: %2; the archive is kept"),
                           {shown, reason}));
    else
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "could not extract %1: %2; the archive is kept"),
                           {shown, reason}));
    return false;
}

// The items trashed from an original path given (the newest one, or every
// one with all), oldest first: a packed item also by its archive's own
// original path. None after an error line.
std::vector<const TrashItem*> itemsOfOriginal(const std::string& given, const std::vector<TrashItem>& items, bool all)
{
    const std::string wanted = absolutePath(given);
    std::vector<const TrashItem*> matches;
    for (const auto& item : items) {
        if (!item.originalPath.empty() && (item.originalPath == wanted || archiveOriginalPath(item) == wanted))
            matches.push_back(&item);
    }
    if (matches.empty())
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "nothing in your Trash folders was trashed from %1"),
                           {displayText(wanted)}));
    else if (!all)
        matches.erase(matches.begin(), matches.end() - 1);
    return matches;
}

// Every item of the Trash folders, oldest deleted first, undated last; with
// their sizes, or only as their trash info tells them.
std::vector<TrashItem> itemsByDeletion(bool withSizes)
{
    std::vector<TrashItem> items = listTrashItems(findTrashFolders(), withSizes);
    std::stable_sort(items.begin(), items.end(),
                     [](const TrashItem& a, const TrashItem& b) { return deletedBefore(a.deleted, b.deleted); });
    return items;
}

// What an item takes in the Trash: its archive for a packed item.
std::uint64_t trashSize(const TrashItem& item)
{
    return (item.packed ? item.packedSize : item.size).value_or(0);
}

// Asks on the terminal whether to delete the items; true for yes.
bool confirmed(const std::vector<const TrashItem*>& items)
{
    std::uint64_t size = 0;
    for (const TrashItem* item : items)
        size += trashSize(*item);
    std::cerr << withArguments(translate("brellow::cli", "Delete %Ln item(s), %1, for good? [y/N] ", nullptr,
                                         countArgument(items.size())),
                               {shownSize(size)})
              << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer))
        return false;
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string yes = translate("brellow::cli", "yes");
    return answer == "y" || answer == "yes" || answer == yes || (!yes.empty() && answer == yes.substr(0, 1));
}

// Removes each item as the settings say, with its trash info, one line each:
// removed on standard output, kept (and why) on standard error. True when
// every one went.
bool removeEach(const std::vector<const TrashItem*>& items, const Context& context)
{
    const Removal removal = removalFor(context);
    bool removedAll = true;
    for (const TrashItem* item : items) {
        const ArchiveOutcome outcome = removeTrashItem(removal, RemovalKind::AsSettings, item->path);
        if (outcome.ok) {
            std::cout << cliText(QT_TRANSLATE_NOOP("brellow::cli", "removed %1"), {displayText(item->path)})
                      << std::endl;
            continue;
        }
        removedAll = false;
        printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "could not remove %1: %2"),
                           {displayText(item->path), outcome.error ? outcome.error->shown() : std::string()}));
    }
    return removedAll;
}

// Without --yes, empty and rm ask on a terminal; without one they refuse.
bool mayAsk(const Invocation& invocation, const char* command)
{
    if (invocation.yes || ::isatty(STDIN_FILENO))
        return true;
    printError(
        cliText(QT_TRANSLATE_NOOP("brellow::cli", "%1: there is no terminal to ask on; give --yes to delete for good"),
                {command}));
    return false;
}

// Asks unless --yes was given, then removes and calls afterwards; the exit
// status.
int removeChosen(const std::vector<const TrashItem*>& items, const Invocation& invocation, const Context& context,
                 bool failed, const std::function<void()>& afterwards = {})
{
    if (items.empty())
        return failed ? kExitFailure : kExitSuccess;
    if (!invocation.yes && !confirmed(items)) {
        std::cout << translate("brellow::cli", "nothing was deleted") << std::endl;
        return failed ? kExitFailure : kExitSuccess;
    }
    if (!removeEach(items, context))
        failed = true;
    if (afterwards)
        afterwards();
    return failed ? kExitFailure : kExitSuccess;
}

} // namespace

int runList(const Invocation& invocation, const Context& context)
{
    const std::vector<std::string>& given = invocation.archives;
    std::vector<bool> named(given.size(), false);
    const bool terminal = !invocation.json && ::isatty(STDOUT_FILENO);
    std::size_t nameWidth = 0;
    const auto keep = [&](const TrashItem& item) {
        if (invocation.packedOnly && !item.packed)
            return false;
        bool kept = given.empty();
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (namesItem(given[i], item.name, item.path)) {
                named[i] = true;
                kept = true;
            }
        }
        if (kept && terminal)
            nameWidth = std::max(nameWidth, displayWidth(listedName(item, invocation.archiveNames)));
        return kept;
    };
    const TrashListing listing(findTrashFolders(), keep);
    bool failed = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!named[i]) {
            printError(cliText(QT_TRANSLATE_NOOP("brellow::cli", "nothing in your Trash folders is named %1"),
                               {displayText(given[i])}));
            failed = true;
        }
    }

    const Settings settings = Settings::forAppID(context.appID);
    if (terminal && listing.size() == 0) {
        if (given.empty())
            std::cout << (invocation.packedOnly ? translate("brellow::cli", "No item of your Trash is packed")
                                                : translate("brellow::cli", "Your Trash is empty"))
                      << std::endl;
        return failed ? kExitFailure : kExitSuccess;
    }
    const auto writer = invocation.json ? jsonWriter(std::cout, settings)
                        : terminal      ? tableWriter(std::cout, settings, invocation.archiveNames, nameWidth)
                                        : lineWriter(std::cout, settings, invocation.archiveNames);
    listing.forEach([&](const TrashItem& item) { writer->write(item); });
    writer->finish();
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
    const auto entries = describeArchives(findAllCompactedTrash()); // by deletion date
    bool failed = false;
    const auto archives = chooseEach(invocation, entries, Verb::Extract, failed);
    if (failed)
        return kExitFailure;

    const std::string destination = absolutePath(invocation.destination.value_or("."));
    if (!ensureFolder(destination, invocation.parents))
        return kExitFailure;
    int result = kExitSuccess;
    for (const ArchiveEntry* archive : archives) {
        if (!report(false, archive->path, extractArchiveInto(removal, *sevenZip, archive->path, destination)))
            result = kExitFailure;
    }
    return result;
}

int runRestore(const Invocation& invocation, const Context& context)
{
    // The archiver is needed only for packed items: each says so when it is missing.
    const std::optional<std::string> sevenZip =
        context.hasArchiver() ? std::optional(context.archiverPath().string()) : std::nullopt;
    const Removal removal = removalFor(context);
    const auto items = itemsByDeletion(false);
    bool failed = false;
    std::vector<const TrashItem*> restored;
    // Each name on its own and in the order given: one that names nothing,
    // or too much, does not keep the others from being restored, and its
    // error comes after what the names before it did.
    for (const std::string& name : invocation.archives) {
        const auto chosen = invocation.originals ? itemsOfOriginal(name, items, invocation.all)
                                                 : chooseFor(name, items, invocation, Verb::Restore);
        failed = failed || chosen.empty();
        for (const TrashItem* item : chosen) {
            if (std::find(restored.begin(), restored.end(), item) != restored.end())
                continue;
            restored.push_back(item);
            const RestoreOutcome outcome = restoreItem(removal, sevenZip, item->path);
            if (!report(true, item->path, outcome, outcome.wanted))
                failed = true;
        }
    }
    return failed ? kExitFailure : kExitSuccess;
}

int runRemove(const Invocation& invocation, const Context& context)
{
    if (!mayAsk(invocation, "rm"))
        return kExitUsage;
    const auto items = itemsByDeletion(true);
    bool failed = false;
    const auto chosen = chooseEach(invocation, items, Verb::Remove, failed);
    return removeChosen(chosen, invocation, context, failed);
}

int runEmpty(const Invocation& invocation, const Context& context)
{
    if (!mayAsk(invocation, "empty"))
        return kExitUsage;
    const auto folders = findTrashFolders();
    const auto items = itemsByDeletion(true);
    std::vector<const TrashItem*> chosen;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    for (const TrashItem& item : items) {
        // Deleted more than DAYS days ago; an item of unknown age is not old.
        const auto from = item.agesFrom();
        if (!invocation.olderThanDays || (from && *from < now - std::time_t(*invocation.olderThanDays) * 86400))
            chosen.push_back(&item);
    }
    if (chosen.empty()) {
        std::cout << (invocation.olderThanDays
                          ? translate("brellow::cli", "Nothing in your Trash was deleted more than %n day(s) ago",
                                      nullptr, *invocation.olderThanDays)
                          : translate("brellow::cli", "Your Trash is empty"))
                  << std::endl;
        return kExitSuccess;
    }
    // Emptying the whole Trash also drops trash info whose item another
    // program removed, as the window's Empty Trash does.
    return removeChosen(chosen, invocation, context, false, [&] {
        if (invocation.olderThanDays)
            return;
        for (const std::string& folder : folders)
            forgetOrphanInfo(folder);
    });
}

bool Context::hasArchiver() const
{
    return ::access(archiverPath().c_str(), X_OK) == 0;
}

} // namespace brellow::cli
