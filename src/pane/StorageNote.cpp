#include "StorageNote.h"

#include "Translation.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace brellow::storage {

namespace {

struct Kind {
    unsigned long magic;
    const char* name;
};

// statfs magic numbers (linux/magic.h, and ZFS's own).
constexpr Kind kKinds[] = {
    {0x9123683EUL, "btrfs"}, {0x2FC12FC1UL, "zfs"},   {0x58465342UL, "xfs"},   {0xCA451A4EUL, "bcachefs"},
    {0xEF53UL, "ext4"},      {0xF2F52010UL, "f2fs"},  {0x01021994UL, "tmpfs"}, {0x4D44UL, "vfat"},
    {0x5346544EUL, "ntfs"},  {0x2011BAB0UL, "exfat"}, {0x65735546UL, "fuse"},
};

std::optional<bool> readFlag(const std::string& path)
{
    std::ifstream in(path);
    char flag = 0;
    // A missing file or any other character counts as unknown, not as false.
    if (!(in >> flag) || (flag != '0' && flag != '1'))
        return std::nullopt;
    return flag == '1';
}

} // namespace

bool isCopyOnWrite(std::string_view fileSystem)
{
    return fileSystem == "btrfs" || fileSystem == "zfs" || fileSystem == "xfs" || fileSystem == "bcachefs";
}

std::optional<std::string> overwriteLimit(const Medium& medium)
{
    // Judged first, so btrfs on an SSD gives the copy-on-write reason alone.
    if (isCopyOnWrite(medium.fileSystem))
        return withArguments(translate("brellow::storage", "a copy-on-write file system (%1)"), {medium.fileSystem});
    // An empty optional does not equal false, so an unknown device gives no reason.
    if (medium.rotational == false)
        return translate("brellow::storage", "a device that is not rotational (SSD, USB stick, SD card)");
    return std::nullopt;
}

std::string fileSystemType(const std::string& path)
{
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return {};
    for (const Kind& kind : kKinds) {
        if (static_cast<unsigned long>(info.f_type) == kind.magic)
            return kind.name;
    }
    return {};
}

std::optional<bool> isRotational(dev_t device, const std::string& sysfsRoot)
{
    // Device 8:1 gives /sys/dev/block/8:1, a symbolic link. The system follows it before it
    // applies "..", which therefore leads to the disk's folder and not back to dev/block.
    const std::string entry =
        sysfsRoot + "/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    if (const auto flag = readFlag(entry + "/queue/rotational"))
        return flag;
    // A partition has no queue of its own; its disk is the folder above it.
    return readFlag(entry + "/../queue/rotational");
}

Medium mediumOf(const std::string& folder, const std::string& sysfsRoot)
{
    Medium medium;
    medium.fileSystem = fileSystemType(folder);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        medium.rotational = isRotational(info.st_dev, sysfsRoot);
    return medium;
}

std::string overwriteNote(const std::vector<std::string>& folders, const std::string& sysfsRoot)
{
    std::vector<std::pair<std::string, std::string>> limited;
    for (const std::string& folder : folders) {
        if (const auto limit = overwriteLimit(mediumOf(folder, sysfsRoot)))
            limited.emplace_back(folder, *limit);
    }
    if (limited.empty())
        return {};
    if (folders.size() == 1)
        return withArguments(
            translate("brellow::storage", "Overwriting cannot reach the old data: the Trash lies on %1."),
            {limited.front().second});
    std::string places;
    for (std::size_t i = 0; i < limited.size(); ++i)
        places += (i == 0 ? "" : "; ") +
                  withArguments(translate("brellow::storage", "%1, on %2"), {limited[i].first, limited[i].second});
    return withArguments(translate("brellow::storage", "Overwriting cannot reach the old data in %1."), {places});
}

} // namespace brellow::storage
