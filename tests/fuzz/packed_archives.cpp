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

    PackedArchiveRecord record;
    record.load();
    const std::vector<PackedArchive> awaited = record.awaited();
    for (const PackedArchive& archive : awaited)
        FUZZ_CHECK(!archive.archivePath.empty() && !archive.target.empty() && archive.awaited);
    if (!record.save(false))
        return 0;
    PackedArchiveRecord again;
    again.load();
    FUZZ_CHECK(again.size() == record.size());
    FUZZ_CHECK(again.awaited() == awaited);
    return 0;
}
