// The record of packed archives as a crash or another program may have left
// it: read as the helper reads it at its start. What was read, saved again
// and read back, is the same.

#include "FuzzSupport.h"

#include "PackedArchives.h"
#include "StateFiles.h"

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/brellow/packed-archives";
    static const bool made = statefiles::write("packed-archives", {});
    FUZZ_CHECK(made && packedArchivesPath() == path);
    fuzz::writeFile(path, fuzz::text(data, size));

    const PackedArchiveMap archives = loadPackedArchives();
    for (const auto& [path, archive] : archives)
        FUZZ_CHECK(path == archive.archivePath && !path.empty() && !archive.target.empty());
    if (!savePackedArchives(archives, false))
        return 0;   // more than a state file may hold
    FUZZ_CHECK(loadPackedArchives() == archives);
    return 0;
}
