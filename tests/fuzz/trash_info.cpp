// A trash info file as another program may have written it: read as the
// helper and the window read it, its Path and DeletionDate taken apart. A
// relative Path of a volume's Trash never names a place above the volume.

#include "FuzzSupport.h"

#include "TrashInfo.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

using namespace brellow;

namespace {

// A volume Trash on /v: its items lie in /v/.Trash-1000/files.
constexpr std::string_view kVolumeItem = "/v/.Trash-1000/files/item";

int infoFolder()
{
    static const UniqueFd folder = [] {
        const std::string path = fuzz::scratchFolder() + "/info";
        ::mkdir(path.c_str(), 0700);
        return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }();
    FUZZ_CHECK(folder.valid());
    return folder.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int folder = infoFolder();
    fuzz::writeFile(fuzz::scratchFolder() + "/info/item.trashinfo", fuzz::text(data, size));
    const auto info = trashinfo::readItemInfoAt(folder, "item");
    if (!info)
        return 0;
    FUZZ_CHECK(!info->path.empty() && !info->deletionDate.empty());
    trashinfo::parseDeletionDate(info->deletionDate);
    const std::string path = trashinfo::unescapedPath(info->path);

    // An absolute Path (its escapes undone) names its place as it is.
    const std::string location = trashinfo::originalLocation(std::string(kVolumeItem), info->path);
    if (path.empty() || path.front() == '/' || location.empty())
        return 0;
    FUZZ_CHECK(!trashinfo::climbsAboveVolume(info->path));
    // Taken apart by its components, the place is still below the volume.
    const std::string normal = std::filesystem::path(location).lexically_normal().string();
    FUZZ_CHECK(normal.starts_with("/v/") || normal == "/v");
    return 0;
}
