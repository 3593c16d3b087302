#include "TrashFolderReader.h"

#include "TrashInfo.h"

#include <climits>
#include <ctime>
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <sched.h>
#include <thread>
#include <vector>

namespace brellow {

namespace {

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
        constexpr std::size_t kHour = 13; // "YYYY-MM-DDThh"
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

    std::mutex mLock; // the reading threads share the hours
    std::unordered_map<std::string, std::optional<std::time_t>> mHours;
};

TrashFolderReader::TrashFolderReader(std::string filesFolder)
    : mDates(std::make_unique<DeletionDates>())
    , mFolder(std::move(filesFolder))
{
    mFolder.parseDatesWith([dates = mDates.get()](std::string_view text) { return dates->parse(text); });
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
        } // joined here
        for (TrashItem& item : items)
            visit(std::move(item));
        names.clear();
    };
    const bool complete = mFolder.forEachItemName([&](std::string_view name) {
        names.emplace_back(name);
        if (names.size() == kBlockNames)
            readBlock();
    });
    readBlock();
    return complete;
}

} // namespace brellow
