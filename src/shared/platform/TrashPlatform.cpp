#include "TrashPlatform.h"

#include "MyExtensions.h"

#include <charconv>
#include <string_view>
#include <sys/stat.h>

namespace brellow::trash {

namespace {

// Kernel and virtual file systems that never hold a user's files.
constexpr std::string_view kSystemFsTypes[] = {
    "proc",     "procfs",     "sysfs",       "cgroup",     "cgroup2",       "devpts",      "devtmpfs", "devfs",
    "debugfs",  "securityfs", "configfs",    "mqueue",     "hugetlbfs",     "pstore",      "autofs",   "autofs4",
    "auto",     "overlay",    "tmpfs",       "ramfs",      "rootfs",        "binfmt_misc", "bpf",      "tracefs",
    "fusectl",  "efivarfs",   "rpc_pipefs",  "nfsd",       "nsfs",          "selinuxfs",   "squashfs", "usbfs",
    "ecryptfs", "kernfs",     "fuse.portal", "fuse.lxcfs", "fuse.snapfuse",
};

constexpr std::string_view kNetworkFsTypes[] = {
    "nfs",
    "nfs4",
    "cifs",
    "smb3",
    "smbfs",
    "ncpfs",
    "afs",
    "9p",
    "coda",
    "ceph",
    "glusterfs",
    "lustre",
    "davfs",
    "sshfs",
    "fuse.sshfs",
    "fuse.rclone",
    "fuse.s3fs",
    "fuse.gvfsd-fuse",
    "fuse.davfs2",
    "fuse.curlftpfs",
    "fuse.glusterfs",
    "fuse.gcsfuse",
    "fuse.ceph-fuse",
    "fuse.smbnetfs",
};

// FUSE kinds known to serve files of a local disk or image. Any other FUSE
// kind may be served over a network, where a hung server would block every
// look at the mount, so it is left out.
constexpr std::string_view kLocalFuseFsTypes[] = {
    "fuseblk",           "fuse.ntfs-3g",      "fuse.ntfs",       "fuse.lowntfs-3g", "fuse.exfat",  "fuse.exfat-fuse",
    "fuse.fuse2fs",      "fuse.ext4fuse",     "fuse.hfsfuse",    "fuse.apfs-fuse",  "fuse.bindfs", "fuse.mergerfs",
    "fuse.unionfs",      "fuse.unionfs-fuse", "fuse.encfs",      "fuse.gocryptfs",  "fuse.cryfs",  "fuse.securefs",
    "fuse.archivemount", "fuse.fuseiso",      "fuse.squashfuse", "fuse.zfs",
};

bool isFuse(std::string_view fsType)
{
    return fsType == "fuse" || fsType.starts_with("fuse.");
}

template <std::size_t N>
bool contains(const std::string_view (&list)[N], std::string_view value)
{
    for (std::string_view entry : list) {
        if (entry == value)
            return true;
    }
    return false;
}

// Splits on single blanks, keeping empty fields so that their positions hold.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos)
            return fields;
        start = blank + 1;
    }
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

// The kernel writes blank, tab, newline and backslash as \ooo.
std::string decodeOctalEscapes(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && isOctalDigit(text[i + 1]) && isOctalDigit(text[i + 2]) &&
            isOctalDigit(text[i + 3])) {
            int value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
            decoded.push_back(static_cast<char>(value & 0xff));
            i += 3;
            continue;
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

bool parseNumber(std::string_view text, unsigned& value)
{
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool parseDeviceNumbers(std::string_view text, unsigned& major, unsigned& minor)
{
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    return parseNumber(text.substr(0, colon), major) && parseNumber(text.substr(colon + 1), minor);
}

// One mountinfo line: "id parent maj:min root mountpoint options [optional...] - type source superoptions".
std::optional<MountEntry> parseMountLine(std::string_view line)
{
    std::vector<std::string_view> fields = splitFields(line);
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // The file system type and the source follow the separator.
    if (separator + 2 >= fields.size())
        return std::nullopt;

    MountEntry entry;
    if (!parseDeviceNumbers(fields[2], entry.major, entry.minor))
        return std::nullopt;
    entry.mountPoint = decodeOctalEscapes(fields[4]);
    entry.fsType = std::string(fields[separator + 1]);
    entry.source = decodeOctalEscapes(fields[separator + 2]);
    if (!entry.mountPoint.starts_with("/") || entry.fsType.empty())
        return std::nullopt;
    return entry;
}

bool isStrictlyUnder(std::string_view path, std::string_view root)
{
    return path.starts_with(root) && path.size() > root.size() && path[root.size()] == '/';
}

bool isUnderOrAt(std::string_view path, std::string_view root)
{
    return path == root || isStrictlyUnder(path, root);
}

bool isDirectory(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A folder itself, not a link to one.
bool lstatDirectory(const std::string& path, struct stat& status)
{
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A real folder (not a link) owned by uid.
bool isOwnedFolder(const std::string& path, uid_t uid, struct stat& status)
{
    return lstatDirectory(path, status) && status.st_uid == uid;
}

// A trash directory the user may use: a real folder owned by uid, holding a
// real files/ folder owned by uid too (and, when othersMayNotWrite, not
// writable by others). Gives that files/ folder.
std::optional<std::string> usableTrashFiles(const std::string& trashDirectory, uid_t uid, bool othersMayNotWrite)
{
    struct stat status {};
    if (!isOwnedFolder(trashDirectory, uid, status))
        return std::nullopt;
    std::string files = trashDirectory + "/files";
    if (!isOwnedFolder(files, uid, status))
        return std::nullopt;
    if (othersMayNotWrite && (status.st_mode & S_IWOTH))
        return std::nullopt;
    return files;
}

// The shared $top/.Trash: a real sticky folder of root or of the user. The
// sticky bit keeps others from renaming the user's folder in it, and the
// owner check keeps its owner, who could, from being anyone else.
bool isTrustedSharedTrash(const std::string& sharedTrash, uid_t uid)
{
    struct stat status {};
    if (!lstatDirectory(sharedTrash, status) || !(status.st_mode & S_ISVTX))
        return false;
    return status.st_uid == 0 || status.st_uid == uid;
}

} // namespace

std::vector<MountEntry> parseMountInfo(const std::string& text)
{
    std::vector<MountEntry> entries;
    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (std::optional<MountEntry> entry = parseMountLine(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<std::string> mountPointAtOrUnder(const std::vector<MountEntry>& mounts, const std::string& path)
{
    for (const MountEntry& mount : mounts) {
        if (isUnderOrAt(mount.mountPoint, path))
            return mount.mountPoint;
    }
    return std::nullopt;
}

bool isSystemInternal(const MountEntry& mount)
{
    if (contains(kSystemFsTypes, mount.fsType))
        return true;
    for (std::string_view root : {"/dev", "/proc", "/sys"}) {
        if (isUnderOrAt(mount.mountPoint, root))
            return true;
    }
    return false;
}

bool isNetwork(const MountEntry& mount)
{
    if (contains(kNetworkFsTypes, mount.fsType))
        return true;
    return isFuse(mount.fsType) && !contains(kLocalFuseFsTypes, mount.fsType);
}

std::vector<std::string> localVolumes(const std::string& mountInfoText)
{
    std::vector<std::string> volumes;
    for (const MountEntry& mount : parseMountInfo(mountInfoText)) {
        if (!isSystemInternal(mount) && !isNetwork(mount))
            volumes.push_back(mount.mountPoint);
    }
    return volumes;
}

std::optional<std::string> homeTrashFolder(const std::string& dataHome)
{
    if (dataHome.empty())
        return std::nullopt;
    std::string folder = joinPath(dataHome, "Trash/files");
    if (!isDirectory(folder))
        return std::nullopt;
    return folder;
}

std::optional<std::string> volumeTrashFolder(const std::string& top, uid_t uid)
{
    if (!top.starts_with("/"))
        return std::nullopt;
    const std::string userID = std::to_string(uid);

    // File systems without owners (FAT, exFAT) show everything as the
    // mounting user's and keep no sticky bit, so they pass by .Trash-$uid.
    std::string sharedTrash = joinPath(top, ".Trash");
    if (isTrustedSharedTrash(sharedTrash, uid)) {
        if (std::optional<std::string> files = usableTrashFiles(joinPath(sharedTrash, userID), uid, true))
            return files;
    }
    return usableTrashFiles(joinPath(top, ".Trash-" + userID), uid, false);
}

} // namespace brellow::trash
