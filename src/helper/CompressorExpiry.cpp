// Expiry: archives older than the configured age are removed during passes.

#include "Compressor.h"

#include "Preferences.h"
#include "SettingsKeys.h"
#include "TrashInfo.h"

#include <sys/stat.h>

#include <ctime>

namespace brellow {

namespace {

enum class Unit { Minute, Hour, Day, Week, Month, Year };

std::optional<Unit> unitForPeriod(const std::string& period)
{
    static const std::pair<const char*, Unit> prefixes[] = {
        {"Minute", Unit::Minute}, {"Hour", Unit::Hour},   {"Day", Unit::Day},
        {"Week", Unit::Week},     {"Month", Unit::Month}, {"Year", Unit::Year},
    };
    for (const auto& [prefix, unit] : prefixes) {
        if (period.starts_with(prefix))
            return unit;
    }
    return std::nullopt;
}

int daysInMonth(long long year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 1 && leap ? 29 : days[month];
}

// Moves a local date back by count calendar units. Days keep the wall-clock
// time across daylight-saving changes; a month or year step that lands on a
// day the month lacks takes the month's last day.
std::optional<std::time_t> calendarBack(std::time_t now, Unit unit, long long count)
{
    std::tm local {};
    if (!::localtime_r(&now, &local))
        return std::nullopt;
    long long months = 0;
    switch (unit) {
    case Unit::Day: local.tm_mday -= static_cast<int>(std::min<long long>(count, 1LL << 28)); break;
    case Unit::Week: local.tm_mday -= static_cast<int>(std::min<long long>(count * 7, 1LL << 28)); break;
    case Unit::Month: months = count; break;
    case Unit::Year: months = count * 12; break;
    default: return std::nullopt;
    }
    if (months != 0) {
        const long long total = (local.tm_year + 1900LL) * 12 + local.tm_mon - months;
        if (total < 0)
            return std::nullopt;
        const long long year = total / 12;
        local.tm_year = static_cast<int>(year - 1900);
        local.tm_mon = static_cast<int>(total % 12);
        local.tm_mday = std::min(local.tm_mday, daysInMonth(year, local.tm_mon));
    }
    local.tm_isdst = -1;
    const std::time_t result = ::mktime(&local);
    if (result == static_cast<std::time_t>(-1))
        return std::nullopt;
    return result;
}

// The earliest whole second the clock can hold; a removal date before it
// would wrap around into the future and expire everything.
std::time_t earliestSecond()
{
    using Clock = Compressor::Clock;
    return static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::min()).count() + 1);
}

// now moved back by a span of seconds, or nothing when that falls before the
// clock's range: no archive is that old.
std::optional<Compressor::Clock::time_point> secondsBack(Compressor::Clock::time_point now, long long span)
{
    const long long nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    if (nowSeconds - earliestSecond() <= span)
        return std::nullopt;
    return now - std::chrono::seconds(span);
}

} // namespace

std::optional<Compressor::Clock::time_point> Compressor::getRemovalDate()
{
    return getRemovalDate(Clock::now());
}

std::optional<Compressor::Clock::time_point> Compressor::getRemovalDate(Clock::time_point now)
{
    auto& store = Preferences::forAppID(mAppID);

    const auto autoDelete = store.copyAppValue(keys::kAutoDelete);
    if (!autoDelete || !autoDelete->isBoolean() || !autoDelete->boolean)
        return std::nullopt;

    long long count = 1;
    if (const auto stored = store.copyAppValue(keys::kNumberOf))
        count = stored->isNumber() ? stored->number : 0;
    // A negative count would put the date in the future and expire every
    // archive at once: like 0, it means no expiry.
    if (count <= 0)
        return std::nullopt;

    Unit unit = Unit::Month;
    if (const auto period = store.copyAppValue(keys::kPeriod)) {
        if (!period->isString())
            return std::nullopt;
        const auto matched = unitForPeriod(period->string);
        if (!matched)
            return std::nullopt;
        unit = *matched;
    }

    // The count is a 32-bit number, so its span in seconds cannot overflow.
    if (unit == Unit::Minute)
        return secondsBack(now, count * 60);
    if (unit == Unit::Hour)
        return secondsBack(now, count * 3600);

    // Calendar steps move the local date; the time within the second is kept.
    const std::time_t seconds = Clock::to_time_t(now);
    const auto fraction = now - Clock::from_time_t(seconds);
    const auto moved = calendarBack(seconds, unit, count);
    if (!moved || *moved <= earliestSecond())
        return std::nullopt;
    return Clock::from_time_t(*moved) + fraction;
}

void Compressor::removeArchive(const std::string& archivePath, std::optional<Clock::time_point> forDate)
{
    if (!forDate)
        return;
    // A link is judged by its own date, not by its target's.
    struct stat info {};
    if (::lstat(archivePath.c_str(), &info) != 0)
        return;
    // An entry ages from the day it was trashed, as trash tools count it: a
    // file last changed long ago but trashed today is not old. Brellow's
    // archives carry their item's deletion date in their trash info.
    Clock::time_point trashed;
    if (const auto deleted = trashinfo::deletionDateOfItem(archivePath))
        trashed = Clock::from_time_t(*deleted);
    else
        trashed = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    if (trashed >= *forDate)
        return;
    removeReportingProgress(archivePath);
}

} // namespace brellow
