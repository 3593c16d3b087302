// The archiver's technical listing of an archive someone else made, line by
// line as the helper reads it, and its banner. Whatever the lines say, the
// listing stays consistent: one record per listed entry, and only listed
// paths are named as links.

#include "FuzzSupport.h"

#include "ArchiverListing.h"

#include <algorithm>

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest = fuzz::text(data, size);
    ArchiveListing listing;
    bool inEntries = false;
    while (!rest.empty()) {
        const auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        parseListingLine(line, inEntries, listing);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    }
    FUZZ_CHECK(listing.listed.size() == listing.entries);
    FUZZ_CHECK(listing.topLevelNames.size() <= listing.entries);
    for (const std::string& link : listing.linkPaths) {
        FUZZ_CHECK(std::any_of(listing.listed.begin(), listing.listed.end(),
                               [&](const ListedEntry& entry) { return entry.path == link; }));
    }
    if (const auto through = entryThroughLink(listing)) {
        FUZZ_CHECK(std::any_of(listing.listed.begin(), listing.listed.end(),
                               [&](const ListedEntry& entry) { return entry.path == *through; }));
    }
    keepLinksOption(fuzz::text(data, size));
    return 0;
}
