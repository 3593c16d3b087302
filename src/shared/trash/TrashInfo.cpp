/*
 * Ties an item in a trash directory's files/ to its record in info/: finds the record, reads it
 * and removes it once the item is gone. Lookups by item path start with locateItem, which works on
 * the text alone; the info folder is then opened as a descriptor and the record is read or
 * unlinked relative to it. Path and date stay text in ItemInfo until originalLocation and
 * parseDeletionDate interpret them. A record that cannot be read gives an empty optional, with no
 * reason told.
 */
#include "TrashInfo.h"

#include "AnythingAt.h"
#include "DirectorySizes.h"
#include "KeyFile.h"
#include "MyExtensions.h"
#include "SmallFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <functional>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow::trashinfo {

namespace {

// The whole info file, or nothing when it is missing, not a plain file or too big.
std::optional<std::string> readInfoFile(int folder, const std::string& fileName)
{
    SmallFile file = readSmallFileAt(folder, fileName);
    if (!file.read())
        return std::nullopt;
    // A plain return of a member would copy the whole text.
    return std::move(file.text);
}

struct InfoFields {
    std::string path; // as stored: a percent-escaped URI path
    std::string deletionDate;
    std::optional<std::uint64_t> originalSize;
    std::optional<std::uint64_t> originalDiskSize;
};

std::optional<std::uint64_t> sizeValue(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole value: "4096" counts, while "4096 B", "-1", an empty value
    // and one beyond 64 bits give nothing.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Path and DeletionDate of the [Trash Info] group; the first of each counts.
// A leading UTF-8 byte-order mark, which some editors and tools write, is
// skipped as the desktop's Trash clients skip it.
std::optional<InfoFields> parseInfo(std::string_view text)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    InfoFields fields;
    keyfile::forEachKey(text, "Trash Info", [&](std::string_view key, std::string_view value) {
        // An empty Path or an unusable size leaves its field unset, so a later line with the same
        // key can still fill it. The values are copied, as text is only a view.
        if (key == "Path" && fields.path.empty())
            fields.path = value;
        else if (key == "DeletionDate" && fields.deletionDate.empty())
            fields.deletionDate = value;
        else if (key == kOriginalSizeKey && !fields.originalSize)
            fields.originalSize = sizeValue(value);
        else if (key == kOriginalDiskSizeKey && !fields.originalDiskSize)
            fields.originalDiskSize = sizeValue(value);
    });
    // Path and date are both required; the sizes may be missing.
    if (fields.path.empty() || fields.deletionDate.empty())
        return std::nullopt;
    return fields;
}

} // namespace

// Splits "/t/Trash/files/a.txt" into "/t/Trash" and "a.txt" without touching the disk. Only direct
// children of files/ are located: "/t/Trash/files/dir/a.txt" gives nothing, and neither does a
// path ending in a slash.
std::optional<ItemLocation> locateItem(const std::string& itemPath)
{
    std::size_t slash = itemPath.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    std::string name = itemPath.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    std::string_view parent(itemPath.data(), slash);
    // The slash belongs to the match, so that a folder named "myfiles" does not pass for files/.
    constexpr std::string_view kFiles = "/files";
    if (parent.size() < kFiles.size() || parent.substr(parent.size() - kFiles.size()) != kFiles)
        return std::nullopt;
    return ItemLocation {std::string(parent.substr(0, parent.size() - kFiles.size())), std::move(name)};
}

// A symbolic link in place of info/ is not followed; the descriptor is then invalid, which callers
// test before using it.
UniqueFd openInfoFolder(const ItemLocation& location)
{
    std::string infoFolder = joinPath(location.trashDirectory, "info");
    return UniqueFd(::open(infoFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::string infoFolderOf(const std::string& trashFolder)
{
    return joinPath(parentPath(trashFolder), "info");
}

std::string infoNameOf(const std::string& itemName)
{
    return itemName + std::string(kInfoSuffix);
}

std::optional<std::string> itemNameOfInfo(std::string_view infoName)
{
    // A name that is the suffix alone is refused too, since it would leave an empty item name.
    if (infoName.size() <= kInfoSuffix.size() || !infoName.ends_with(kInfoSuffix))
        return std::nullopt;
    return std::string(infoName.substr(0, infoName.size() - kInfoSuffix.size()));
}

std::string infoPathOf(const ItemLocation& location)
{
    return joinPath(joinPath(location.trashDirectory, "info"), infoNameOf(location.name));
}

std::optional<std::string> infoPathForItem(const std::string& itemPath)
{
    std::optional<ItemLocation> location = locateItem(itemPath);
    if (!location)
        return std::nullopt;
    const std::string infoFolder = joinPath(location->trashDirectory, "info");
    struct stat status {};
    // lstat, not stat, so that a linked info/ is refused here as in openInfoFolder. The record
    // itself need not exist.
    if (::lstat(infoFolder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return infoPathOf(*location);
}

std::optional<ItemInfo> readItemInfo(const std::string& itemPath)
{
    std::optional<ItemLocation> item = locateItem(itemPath);
    if (!item)
        return std::nullopt;
    UniqueFd infoFolder = openInfoFolder(*item);
    if (!infoFolder.valid())
        return std::nullopt;
    return readItemInfoAt(infoFolder.get(), item->name);
}

// The descriptor stays the caller's, so one open info folder can serve many items.
std::optional<ItemInfo> readItemInfoAt(int infoFolder, const std::string& itemName)
{
    std::optional<std::string> text = readInfoFile(infoFolder, infoNameOf(itemName));
    if (!text)
        return std::nullopt;
    std::optional<InfoFields> fields = parseInfo(*text);
    if (!fields)
        return std::nullopt;
    return ItemInfo {std::move(fields->path), std::move(fields->deletionDate), fields->originalSize,
                     fields->originalDiskSize};
}

std::string unescapedPath(const std::string& escapedPath)
{
    return percentDecoded(escapedPath);
}

bool climbsAboveVolume(const std::string& storedPath)
{
    // Decoded first, so that an escaped ".." counts as one.
    const std::string path = unescapedPath(storedPath);
    if (path.starts_with('/'))
        return false;
    int depth = 0;
    for (std::size_t start = 0; start <= path.size();) {
        // Without a further slash the part ends at the end of the path, and start then moves past
        // it, which ends the loop.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        start = end + 1;
        if (part == "..")
            --depth;
        else if (!part.empty() && part != ".")
            ++depth;
        // Tested after each part, not at the end: "../a" finishes at depth 0 but has already left
        // the volume, while "a/../b" never drops below 0.
        if (depth < 0)
            return true;
    }
    return false;
}

std::string originalLocation(const std::string& itemPath, const std::string& storedPath)
{
    const std::string path = unescapedPath(storedPath);
    if (path.empty() || path.front() == '/')
        return path;
    // Takes the stored text, as climbsAboveVolume decodes for itself and a second decoding could
    // change the path. The empty result means that there is no usable location.
    if (climbsAboveVolume(storedPath))
        return std::string();
    const std::optional<ItemLocation> item = locateItem(itemPath);
    if (!item)
        return path;
    // A relative path counts from the folder that holds the trash directory: for
    // "/media/usb/.Trash-1000" that is "/media/usb". In "/media/usb/.Trash/1000" the user's folder
    // lies one level deeper, so "/.Trash" is cut off as well.
    std::string top = item->trashDirectory.substr(0, item->trashDirectory.rfind('/'));
    if (top.ends_with("/.Trash"))
        top.resize(top.size() - std::string_view("/.Trash").size());
    return joinPath(top, path);
}

void forgetRemovedItem(const std::string& itemPath)
{
    std::optional<ItemLocation> location = locateItem(itemPath);
    // Removal calls this even after its tool failed, so an item that is still there must keep its
    // record.
    if (!location || anythingAt(itemPath))
        return;
    // Done before info/ is opened, so that the size line goes even when that folder cannot be
    // opened.
    directorysizes::forget(location->trashDirectory, {location->name});
    UniqueFd infoFolder = openInfoFolder(*location);
    if (!infoFolder.valid())
        return;
    std::string infoName = infoNameOf(location->name);
    ::unlinkat(infoFolder.get(), infoName.c_str(), 0);
}

namespace {

// The digits of text[at, at + length), or nothing when one is not a digit.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t length)
{
    if (at + length > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// What follows the seconds of a DeletionDate: nothing (local time), "Z", or
// an offset from UTC as "+hh:mm", "+hhmm" or "+hh" (or with "-"), as seconds
// east of UTC. Nothing at all for anything else.
struct Zone {
    bool local = true;
    int offset = 0;
};

std::optional<Zone> zoneOf(std::string_view text)
{
    if (text.empty())
        return Zone {};
    if (text == "Z" || text == "z")
        return Zone {false, 0};
    if (text[0] != '+' && text[0] != '-')
        return std::nullopt;
    // Read before the length is known to fit: digitsAt gives nothing for a text that is too short,
    // such as "+5".
    const auto hours = digitsAt(text, 1, 2);
    std::optional<int> minutes = 0;
    if (text.size() == 6 && text[3] == ':')
        minutes = digitsAt(text, 4, 2);
    else if (text.size() == 5)
        minutes = digitsAt(text, 3, 2);
    else if (text.size() != 3)
        return std::nullopt;
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    // "+05:30" gives (5 * 60 + 30) * 60 = 19800, "-0800" gives -28800.
    const int offset = (*hours * 60 + *minutes) * 60;
    return Zone {false, text[0] == '-' ? -offset : offset};
}

} // namespace

std::optional<std::time_t> parseDeletionDate(std::string_view text)
{
    // Each d stands for a digit and every other character for itself. Text after the shape is left
    // for the fraction and zone steps.
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    // Other trash tools write fractions of a second; the date keeps whole seconds.
    std::string_view rest = text.substr(kShape.size());
    if (rest.starts_with('.') || rest.starts_with(',')) {
        const auto digits = std::find_if(rest.begin() + 1, rest.end(), [](char c) { return c < '0' || c > '9'; });
        if (digits == rest.begin() + 1)
            return std::nullopt;
        // ".250Z" leaves "Z" for zoneOf; a point or comma without digits was refused above.
        rest.remove_prefix(static_cast<std::size_t>(digits - rest.begin()));
    }
    const std::optional<Zone> zone = zoneOf(rest);
    if (!zone)
        return std::nullopt;
    // The shape check has proved these places to be digits, so the result can be dereferenced
    // unchecked.
    auto number = [&](std::size_t at, std::size_t length) { return *digitsAt(text, at, length); };
    std::tm fields {};
    // std::tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2.
    fields.tm_year = number(0, 4) - 1900;
    fields.tm_mon = number(5, 2) - 1;
    fields.tm_mday = number(8, 2);
    fields.tm_hour = number(11, 2);
    fields.tm_min = number(14, 2);
    fields.tm_sec = number(17, 2);
    // Leaves it to mktime to find out whether summer time applied on that date.
    fields.tm_isdst = -1;
    // Checked here because the comparison further down leaves the hour out.
    if (fields.tm_hour > 23)
        return std::nullopt;
    // Kept because mktime and timegm normalize fields in place.
    const std::tm asWritten = fields;
    // A date with a zone names one moment; one without is the user's local time.
    const std::time_t seconds = zone->local ? ::mktime(&fields) : ::timegm(&fields);
    // -1 is how mktime reports failure, but with a zone it is also the true value of
    // 1969-12-31T23:59:59Z, so there it is accepted.
    if (seconds == static_cast<std::time_t>(-1) && zone->local)
        return std::nullopt;
    // mktime and timegm carry a 31st of April or a 61st second over into the
    // next unit; such a date is not one a trash tool writes. (The hour is not
    // compared: local time skips one when the clocks go forward.)
    if (fields.tm_year != asWritten.tm_year || fields.tm_mon != asWritten.tm_mon ||
        fields.tm_mday != asWritten.tm_mday || fields.tm_min != asWritten.tm_min || fields.tm_sec != asWritten.tm_sec)
        return std::nullopt;
    // The offset is east of UTC, so 12:00:00+02:00 becomes 10:00:00 UTC. For local time it is 0,
    // mktime having applied the zone already.
    return seconds - zone->offset;
}

// Nothing when the record cannot be read and also when its date is malformed; callers cannot tell
// the two apart.
std::optional<std::time_t> deletionDateOfItem(const std::string& itemPath)
{
    const std::optional<ItemInfo> info = readItemInfo(itemPath);
    if (!info)
        return std::nullopt;
    return parseDeletionDate(info->deletionDate);
}

} // namespace brellow::trashinfo

namespace brellow::trashinfo {

std::optional<std::uint64_t> originalSizeOfItem(const std::string& itemPath)
{
    const std::optional<ItemInfo> info = readItemInfo(itemPath);
    // Also nothing when the record exists but holds no valid size.
    return info ? info->originalSize : std::nullopt;
}

} // namespace brellow::trashinfo
