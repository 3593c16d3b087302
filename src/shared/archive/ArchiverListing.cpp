/*
 * Runs the archiver as a child process and turns the text it prints into facts about an archive.
 * Each run goes through readOutput(), which hands output and errors to a callback as they arrive:
 * the listing is cut into lines and parsed one by one, while a banner or a link target is gathered
 * as raw text up to a limit. The parser depends on line order, because a Path line opens an entry
 * and the lines after it describe that entry. entryThroughLink() starts no process and needs a
 * finished listing. The only state kept between calls is the mutex-guarded table in
 * keepLinksOptionOf().
 */
#include "ArchiverListing.h"

#include "ChildProcess.h"
#include "UniqueFd.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <limits>
#include <unistd.h>

namespace brellow {

namespace {

// The archiver's messages for headers it cannot read without the password.
bool saysEncrypted(std::string_view line)
{
    return line.find("encrypted archive") != std::string_view::npos ||
           line.find("Wrong password") != std::string_view::npos;
}

std::uint64_t sizeValue(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too big for 64 bits becomes the largest value, so an absurd size still counts as
    // huge. Empty or non-numeric text gives 0.
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint64_t>::max();
    return error == std::errc() ? value : 0;
}

// A mode as `ls -l` shows it ("lrwxrwxrwx") at the end of an Attributes or
// Mode line marks a symbolic link.
bool modeSaysLink(std::string_view value)
{
    // Only the last word counts: "A lrwxrwxrwx" gives "lrwxrwxrwx", ten characters starting with
    // "l", while "-rw-r--r--" is no link.
    const auto space = value.rfind(' ');
    const std::string_view mode = space == std::string_view::npos ? value : value.substr(space + 1);
    return mode.size() == 10 && mode.front() == 'l';
}

void markLastEntryAsLink(ArchiveListing& listing)
{
    // A tar entry says so twice (its mode and its target).
    if (!listing.listed.empty() &&
        (listing.linkPaths.empty() || listing.linkPaths.back() != listing.listed.back().path))
        listing.linkPaths.push_back(listing.listed.back().path);
}

// The parts of path, joined by "/", in the two readings of "..".
std::pair<std::string, std::string> normalForms(std::string_view path)
{
    // For "a/../b/x" the first reading gives "b/x" and the second "a/b/x". A ".." with nothing
    // before it is ignored in both, so neither result climbs out.
    std::vector<std::string_view> resolved, dropped;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!resolved.empty())
                resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
        dropped.push_back(part);
    }
    // The parts are views into path; joining copies them, so the results may outlive it.
    const auto joined = [](const std::vector<std::string_view>& parts) {
        std::string text;
        for (const auto part : parts)
            text.append(text.empty() ? "" : "/").append(part);
        return text;
    };
    return {joined(resolved), joined(dropped)};
}

// Whether a proper prefix (whole parts) of path is in links.
bool passesThrough(const std::string& path, const std::set<std::string>& links)
{
    // Tests "a" and "a/b" for "a/b/c", but not the whole path, so a link entry does not count as
    // lying inside itself.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (links.contains(path.substr(0, slash)))
            return true;
    }
    return false;
}

// Runs sevenZip with arguments (passing passOn on when >= 0), hands what it
// writes (output and errors) to onData piece by piece, and gives how it
// ended, or why it could not start.
Result<ExitStatus> readOutput(const std::string& sevenZip, const std::vector<std::string>& arguments, int passOn,
                              const std::function<void(std::string_view)>& onData)
{
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs that other threads start meanwhile; a stray copy
    // of the write end would delay the end of the data.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "no pipe for the archiver %1"), sevenZip);
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    ChildStreams streams;
    streams.output = writeEnd.get();
    streams.passOn = passOn;
    // It reads; it has nothing to write anywhere.
    streams.writeOnlyBeneath = std::string();
    auto child = ChildProcess::spawn(sevenZip, arguments, streams);
    // The parent must drop its own write end before reading, or the pipe would never report its
    // end, even after the child has exited.
    writeEnd.reset();
    if (!child)
        return std::move(child).error();
    // Reading comes before reaping: a child that fills the pipe blocks until someone reads, so
    // waiting for it first could hang both.
    readUntilClosed(readEnd.get(), onData);
    child->reap();
    return child->exitStatus();
}

// Hands each whole line of what comes in to onLine, without its line end.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(std::string_view)> onLine) : mOnLine(std::move(onLine)) {}
    void operator()(std::string_view data)
    {
        // A piece may stop in the middle of a line: "Si" waits here until "ze = 5" and its newline
        // arrive.
        mPending.append(data);
        std::size_t start = 0;
        for (std::size_t newline; (newline = mPending.find('\n', start)) != std::string::npos; start = newline + 1) {
            std::string_view line(mPending.data() + start, newline - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // The line is a view into mPending, valid only during this call; onLine must copy what
            // it wants to keep.
            mOnLine(line);
        }
        mPending.erase(0, start);
    }

private:
    std::function<void(std::string_view)> mOnLine;
    std::string mPending;
};

} // namespace

std::optional<std::string> entryThroughLink(const ArchiveListing& listing)
{
    if (listing.linkPaths.empty())
        return std::nullopt;
    std::set<std::string> links;
    // All links are gathered before any entry is checked, because a link may be listed after the
    // entries below it. Both readings go into one set: with a link "a", the entry "b/../a/x" is
    // caught through its resolved form "a/x".
    for (const auto& link : listing.linkPaths) {
        auto [resolved, dropped] = normalForms(link);
        links.insert(std::move(resolved));
        links.insert(std::move(dropped));
    }
    for (const auto& entry : listing.listed) {
        const auto [resolved, dropped] = normalForms(entry.path);
        if (passesThrough(resolved, links) || passesThrough(dropped, links))
            return entry.path;
    }
    return std::nullopt;
}

std::string descriptorPath(int fd)
{
    // "self" means the process that opens the path, so the child must hold the descriptor under
    // this same number.
    return "/proc/self/fd/" + std::to_string(fd);
}

void parseListingLine(std::string_view line, bool& inEntries, ArchiveListing& listing)
{
    // The archive's own properties come before the dashes and use names such as Path too; counting
    // them would add an entry that does not exist. The caller starts with inEntries false and
    // passes the same variable for each line.
    if (!inEntries) {
        inEntries = line == "----------";
        return;
    }
    // Opens a new entry, which the following lines fill in through listed.back(). For "a/b" the
    // top-level name is "a"; a path without "/" is its own.
    if (line.starts_with("Path = ")) {
        ++listing.entries;
        const std::string_view path = line.substr(7);
        listing.topLevelNames.emplace(path.substr(0, path.find('/')));
        listing.listed.push_back(ListedEntry {std::string(path), 0, {}, false});
    } else if (line.starts_with("Attributes = ") || line.starts_with("Mode = ")) {
        if (modeSaysLink(line.substr(line.find('=') + 2)))
            markLastEntryAsLink(listing);
        // A 7z archive marks its folders only by their attributes ("D ...").
        if (line.starts_with("Attributes = D") && !listing.listed.empty())
            listing.listed.back().folder = true;
    } else if (line.starts_with("Symbolic Link = ") && line.size() > 16)
        markLastEntryAsLink(listing);
    else if (line.starts_with("Size = ")) {
        listing.sizes.push_back(sizeValue(line.substr(7)));
        if (!listing.listed.empty())
            listing.listed.back().size = listing.sizes.back();
    } else if (line.starts_with("Modified = ") && !listing.listed.empty())
        listing.listed.back().modified = std::string(line.substr(11));
    else if (line == "Folder = +" && !listing.listed.empty())
        listing.listed.back().folder = true;
    else if (line == "Anti = +")
        listing.antiItems = true;
    else if (line == "Encrypted = +")
        listing.encrypted = true;
}

Result<ArchiveListing> listArchive(const std::string& sevenZip, int archiveFd)
{
    ArchiveListing listing;
    bool inEntries = false;
    bool headersEncrypted = false;
    auto status = readOutput(sevenZip, {"l", "-slt", kNoPasswordOption, "--", descriptorPath(archiveFd)}, archiveFd,
                             LineSplitter([&](std::string_view line) {
                                 headersEncrypted = headersEncrypted || saysEncrypted(line);
                                 parseListingLine(line, inEntries, listing);
                             }));
    if (!status)
        return std::move(status).error();
    // Encryption is settled before the exit status, since unreadable headers make the archiver
    // fail as well. Callers thus get a successful result with encrypted set, whose entries may be
    // incomplete, and must test that flag first.
    if (headersEncrypted)
        listing.encrypted = true;
    if (listing.encrypted)
        return listing;
    if (!status->succeeded())
        return Error(QT_TRANSLATE_NOOP("brellow::Error", "the archiver cannot read it (%2)"), {}, 0,
                     {status->argument()});
    return listing;
}

std::optional<std::string> keepLinksOption(std::string_view banner)
{
    const auto line = banner.find("7-Zip");
    if (line == std::string_view::npos)
        return std::nullopt;
    // The first "MAJOR.MINOR" after the name ("7-Zip (a) [64] 16.02 : ...").
    const std::string_view text = banner.substr(line, banner.find('\n', line) - line);
    // Tries each number in turn: in "7-Zip (a) [64] 16.02", 7 and 64 have no dot after them, so 16
    // and 2 are taken and no switch is given. 25.00 gives "-snld", 25.01 "-snld20".
    for (std::size_t at = text.find_first_of("0123456789"); at != std::string_view::npos;
         at = text.find_first_of("0123456789", at)) {
        int major = 0, minor = 0;
        const auto [dot, majorError] = std::from_chars(text.data() + at, text.data() + text.size(), major);
        if (majorError == std::errc() && dot < text.data() + text.size() && *dot == '.') {
            const auto [end, minorError] = std::from_chars(dot + 1, text.data() + text.size(), minor);
            if (minorError == std::errc()) {
                // 25.01 checks links unless told -snld20; from 20 on, -snld
                // lets them through; older builds keep links as they are.
                if (major > 25 || (major == 25 && minor >= 1))
                    return std::string("-snld20");
                if (major >= 20)
                    return std::string("-snld");
                return std::nullopt;
            }
        }
        // Steps past the digits just tried; without this the loop would find the same number
        // forever.
        at = text.find_first_not_of("0123456789", at);
    }
    return std::nullopt;
}

std::optional<std::string> storedLinkTarget(const std::string& sevenZip, int archiveFd, const std::string& entry)
{
    std::string target;
    // With -so the entry's content goes to standard output, which for a link is its target. The
    // -bs switches silence messages that would otherwise mix into it, and -spd turns off
    // wildcards, so a name containing "*" matches only itself.
    const auto status = readOutput(
        sevenZip,
        {"x", "-so", "-bso0", "-bse0", "-bsp0", "-spd", kNoPasswordOption, "--", descriptorPath(archiveFd), entry},
        archiveFd, [&](std::string_view data) {
            // Past the limit data is dropped but still read, so the child can finish writing.
            if (target.size() <= PATH_MAX)
                target.append(data);
        });
    // PATH_MAX counts the closing null byte, so a target of that length could not be made into a
    // link.
    if (!status || !status->succeeded() || target.empty() || target.size() >= PATH_MAX)
        return std::nullopt;
    return target;
}

std::optional<std::string> keepLinksOptionOf(const std::string& sevenZip)
{
    static std::mutex lock;
    static std::map<std::string, std::optional<std::string>> known;
    // Held while the archiver runs, so threads asking at the same time wait for one answer instead
    // of each starting it. An answer of "no switch" is remembered too.
    const std::lock_guard guard(lock);
    if (const auto found = known.find(sevenZip); found != known.end())
        return found->second;
    std::string banner;
    // Run without arguments, the archiver prints its banner and usage.
    readOutput(sevenZip, {}, -1, [&](std::string_view data) {
        // The version stands near the top, so the start of the output is enough; the rest is read
        // and discarded.
        if (banner.size() < 4096)
            banner.append(data);
    });
    return known[sevenZip] = keepLinksOption(banner);
}

} // namespace brellow
