// The note of removals in progress as a crash, a full disk or another program
// may have left it: read as the next pass reads it. What was read, noted
// again and read back, is the same.

#include "FuzzSupport.h"

#include "RemovalJournal.h"
#include "StateFiles.h"

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = fuzz::scratchFolder() + "/brellow";
    static const bool made = statefiles::write("removal-in-progress", {});
    FUZZ_CHECK(made && statefiles::folder() == folder);
    fuzz::writeFile(folder + "/removal-in-progress", fuzz::text(data, size));

    const auto removals = removaljournal::pending();
    for (const auto& removal : removals)
        FUZZ_CHECK(!removal.entryPath.empty() && !removal.archivePath.empty());
    if (!removaljournal::begin(removals))
        return 0; // more than a state file may hold
    const auto reread = removaljournal::pending();
    FUZZ_CHECK(reread.size() == removals.size());
    for (std::size_t i = 0; i < removals.size(); ++i) {
        FUZZ_CHECK(reread[i].entryPath == removals[i].entryPath);
        FUZZ_CHECK(reread[i].archivePath == removals[i].archivePath);
    }
    removaljournal::end();
    FUZZ_CHECK(removaljournal::pending().empty());
    return 0;
}
