// The mount table as the kernel writes it, with any mount point or source a
// user could mount: every entry read is an absolute mount point with a type,
// and the local volumes are among them.

#include "FuzzSupport.h"

#include "TrashPlatform.h"

#include <algorithm>

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(fuzz::text(data, size));
    const auto mounts = trash::parseMountInfo(input);
    for (const auto& mount : mounts) {
        FUZZ_CHECK(mount.mountPoint.starts_with('/') && !mount.fsType.empty());
        FUZZ_CHECK(trash::mountPointAtOrUnder(mounts, mount.mountPoint).has_value());
        trash::isSystemInternal(mount);
        trash::isNetwork(mount);
    }
    for (const auto& volume : trash::localVolumes(input)) {
        FUZZ_CHECK(std::any_of(mounts.begin(), mounts.end(),
                               [&](const trash::MountEntry& mount) { return mount.mountPoint == volume; }));
    }
    return 0;
}
