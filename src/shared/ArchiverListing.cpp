/*
 * Runs the archiver's listing command on an open file and turns its text into an ArchiveListing.
 * listArchive() reads the output through a pipe, cuts it into lines and gives each to
 * parseListingLine(), which keeps its place between calls in inEntries and in the last listed
 * entry. Encryption is reported inside the listing, while other archiver failures become a reason
 * in words.
 */
#include "ArchiverListing.h"

#include "ChildProcess.h"
#include "UniqueFd.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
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

// A number too large for 64 bits becomes the largest value, so that the archive looks too big
// instead of small. Text that does not start with a number, such as an empty size, counts as 0.
std::uint64_t sizeValue(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint64_t>::max();
    return error == std::errc() ? value : 0;
}

} // namespace

std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Lines must arrive in order: a "Path = " line starts an entry and the lines after it fill in that
// entry. Text before the separator is skipped, so it adds no entry.
void parseListingLine(std::string_view line, bool& inEntries, ArchiveListing& listing)
{
    if (!inEntries) {
        inEntries = line == "----------";
        return;
    }
    if (line.starts_with("Path = ")) {
        ++listing.entries;
        const std::string_view path = line.substr(7);
        // "a/b.txt" gives "a"; without a slash, find() returns npos and the whole path is kept.
        // The set merges entries that share a top folder.
        listing.topLevelNames.emplace(path.substr(0, path.find('/')));
        listing.listed.push_back(ListedEntry {std::string(path), 0, {}, false});
    }
    else if (line.starts_with("Size = ")) {
        listing.sizes.push_back(sizeValue(line.substr(7)));
        if (!listing.listed.empty())
            listing.listed.back().size = listing.sizes.back();
    }
    else if (line.starts_with("Modified = ") && !listing.listed.empty())
        listing.listed.back().modified = std::string(line.substr(11));
    else if (line == "Folder = +" && !listing.listed.empty())
        listing.listed.back().folder = true;
    else if (line == "Anti = +")
        listing.antiItems = true;
    else if (line == "Encrypted = +")
        listing.encrypted = true;
}

std::variant<ArchiveListing, std::string> listArchive(const std::string& sevenZip, int archiveFd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::string("no pipe for the archiver: ") + std::strerror(errno);
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    ChildStreams streams;
    streams.output = writeEnd.get();
    streams.passOn = archiveFd;
    int error = 0;
    auto child = ChildProcess::spawn(sevenZip, {"l", "-slt", kNoPasswordOption, "--", descriptorPath(archiveFd)}, streams,
                                     error);
    // The parent must drop its own write end, or read() would never see the end of the output and
    // the loop below would hang.
    writeEnd.reset();
    if (!child)
        return "the archiver " + sevenZip + " could not be started: " + std::strerror(error);

    ArchiveListing listing;
    bool inEntries = false;
    bool headersEncrypted = false;
    std::string pending;
    char buffer[65536];
    while (true) {
        const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t start = 0;
        // A read can stop in the middle of a line: "Size = 12" followed by "34\n" must be parsed
        // as 1234. The unfinished rest stays in pending for the next read, and the erase waits
        // until no view points into the text.
        for (std::size_t newline; (newline = pending.find('\n', start)) != std::string::npos; start = newline + 1) {
            std::string_view line(pending.data() + start, newline - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            headersEncrypted = headersEncrypted || saysEncrypted(line);
            parseListingLine(line, inEntries, listing);
        }
        pending.erase(0, start);
    }
    // Waiting before the output is drained could deadlock, with the child blocked on a full pipe.
    child->reap();
    if (headersEncrypted)
        listing.encrypted = true;
    // Comes before the exit status check because encrypted headers make the archiver fail, and the
    // caller should learn of the encryption instead.
    if (listing.encrypted)
        return listing;
    if (!child->exitStatus().succeeded())
        return "the archiver cannot read it (" + child->exitStatus().describe() + ")";
    return listing;
}

} // namespace brellow
