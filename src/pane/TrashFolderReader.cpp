#include "TrashFolderReader.h"

#include "MyExtensions.h"
#include "TrashInfo.h"
#include "TreeSize.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <sched.h>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace brellow {

namespace {

// The helper writes an archive under this name before it takes its place.
constexpr std::string_view kPackingWorkPrefix = ".brellow-partial-";
// The names read before their items are: enough to keep the readers busy,
// few enough that the first rows come at once. A thread takes at least
// kSliceNames of them.
constexpr std::size_t kBlockNames = 1024;
constexpr std::size_t kSliceNames = 128;

} // namespace

// A DeletionDate is local time, and the C library's conversion looks at the
// time zone file again for each date, under one lock for every thread: at
// 100 000 items that is a third of the listing. The dates of one listing fall
// into few hours, and within an hour that no change of the clock's offset
// comes near, the moment is the hour's plus the minutes and seconds; every
// other date goes through trashinfo::parseDeletionDate itself. A listing is short,
// so a change of the time zone shows from the next one.
class TrashFolderReader::DeletionDates {
public:
    std::optional<std::time_t> parse(std::string_view text)
    {
        constexpr std::size_t kHour = 13;   // "YYYY-MM-DDThh"
        if (text.size() != 19 || text[13] != ':' || text[16] != ':')
            return trashinfo::parseDeletionDate(text);
        const auto twoDigits = [&](std::size_t at) -> int {
            const char a = text[at], b = text[at + 1];
            return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
        };
        const int minutes = twoDigits(14);
        const int seconds = twoDigits(17);
        if (minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
            return trashinfo::parseDeletionDate(text);
        const std::optional<std::time_t> hour = hourStart(std::string(text.substr(0, kHour)));
        if (!hour)
            return trashinfo::parseDeletionDate(text);
        return *hour + minutes * 60 + seconds;
    }

private:
    // The moment the local hour begins, where the whole hour has one
    // offset; nothing otherwise (or for a text that names no hour).
    std::optional<std::time_t> hourStart(const std::string& hour)
    {
        const std::lock_guard<std::mutex> lock(mLock);
        const auto known = mHours.find(hour);
        if (known != mHours.end())
            return known->second;
        const auto first = trashinfo::parseDeletionDate(hour + ":00:00");
        const auto last = trashinfo::parseDeletionDate(hour + ":59:59");
        // The offset is the same from a day before the hour to a day after
        // it: no local time of the hour is skipped, and none is repeated by
        // a change of the clock nearby (the largest a zone has made is a day).
        const auto cleanAround = [](std::time_t start) {
            constexpr std::time_t kDay = 24 * 60 * 60;
            const long offset = offsetAt(start);
            for (const std::time_t at : {start - kDay, start - 1, start + 3600, start + 3600 + kDay}) {
                if (offsetAt(at) != offset)
                    return false;
            }
            return true;
        };
        const std::optional<std::time_t> start =
            first && last && *last - *first == 3599 && cleanAround(*first) ? first : std::nullopt;
        mHours.emplace(hour, start);
        return start;
    }

    // The local time's offset from UTC at a moment.
    static long offsetAt(std::time_t moment)
    {
        std::tm local {};
        return ::localtime_r(&moment, &local) ? local.tm_gmtoff : LONG_MIN;
    }

    std::mutex mLock;   // the reading threads share the hours
    std::unordered_map<std::string, std::optional<std::time_t>> mHours;
};

TrashFolderReader::TrashFolderReader(std::string filesFolder)
    : mPath(std::move(filesFolder))
    , mFiles(::open(mPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    , mDates(std::make_unique<DeletionDates>())
{
    // info/ is never followed through a link, as everywhere trash info is read.
    if (const auto location = trashinfo::locateItem(mPath + "/x"))
        mInfo = trashinfo::openInfoFolder(*location);
}

TrashFolderReader::~TrashFolderReader() = default;

unsigned TrashFolderReader::usefulReaders()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 1;
    return static_cast<unsigned>(std::clamp(CPU_COUNT(&allowed), 1, 4));
}

bool TrashFolderReader::forEachItem(const std::function<void(TrashItem&&)>& visit, unsigned readers) const
{
    if (!mFiles)
        return false;
    // A duplicate is read, so that files/ stays open for the fstatat calls.
    const int copy = ::fcntl(mFiles.get(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
    if (!dir) {
        ::close(copy);
        return false;
    }
    std::vector<std::string> names;
    std::vector<TrashItem> items;
    const auto readBlock = [&] {
        items.resize(names.size());
        const std::size_t slices = std::clamp<std::size_t>(names.size() / kSliceNames, 1, std::max(readers, 1u));
        const auto readSlice = [&](std::size_t slice) {
            for (std::size_t i = slice; i < names.size(); i += slices)
                items[i] = read(names[i]);
        };
        {
            std::vector<std::jthread> helpers;
            for (std::size_t slice = 1; slice < slices; ++slice)
                helpers.emplace_back(readSlice, slice);
            readSlice(0);
        }   // joined here
        for (TrashItem& item : items)
            visit(std::move(item));
        names.clear();
    };
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && !name.starts_with(kPackingWorkPrefix))
            names.emplace_back(name);
        if (names.size() == kBlockNames)
            readBlock();
        errno = 0;
    }
    const bool complete = errno == 0;
    readBlock();
    return complete;
}

TrashItem TrashFolderReader::read(const std::string& name) const
{
    TrashItem item;
    item.path = mPath + "/" + name;
    item.name = name;
    struct stat status {};
    const bool there = mFiles && ::fstatat(mFiles.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (there)
        item.changed = status.st_mtime;
    const auto info = mInfo ? trashinfo::readItemInfoAt(mInfo.get(), name) : std::nullopt;
    // An archive is Brellow's packed item when its info records the item's size.
    item.packed = info && info->originalSize && isArchiveName(name);
    if (info) {
        item.deleted = mDates->parse(info->deletionDate);
        std::string original = trashinfo::originalLocation(item.path, info->path);
        if (item.packed)
            original = packedItemPath(item.path, original);
        if (original.size() > 1 && original.front() == '/' && original.back() != '/') {
            item.originalPath = std::move(original);
            item.name = lastPathComponent(item.originalPath);
        }
    }
    if (item.packed) {
        if (item.originalPath.empty())
            item.name = packedItemName(name);
        item.size = info->originalSize;
        if (there && S_ISREG(status.st_mode))
            item.packedSize = static_cast<std::uint64_t>(status.st_size);
    } else if (there) {
        item.folder = S_ISDIR(status.st_mode);
        // A folder is measured to its end (rare in a packed Trash); a file's
        // size is its fstatat's.
        item.size = item.folder ? measureTree(item.path).apparent
                    : S_ISREG(status.st_mode) ? static_cast<std::uint64_t>(status.st_size)
                                              : 0;
    }
    return item;
}

} // namespace brellow
