// Expiry: archives older than the configured age are removed during passes.

#include "ArchiveExpiry.h"

#include "ExpiryAge.h"
#include "PassProgress.h"
#include "PassSummary.h"
#include "Preferences.h"
#include "ProgressReport.h"
#include "ReportedRemoval.h"
#include "TrashLimit.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace brellow {

namespace {

using Unit = ExpiryAge::Unit;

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
    using Clock = ArchiveExpiry::Clock;
    return static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::min()).count() + 1);
}

// now moved back by a span of seconds, or nothing when that falls before the
// clock's range: no archive is that old.
std::optional<ArchiveExpiry::Clock::time_point> secondsBack(ArchiveExpiry::Clock::time_point now, long long span)
{
    const long long nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    if (nowSeconds - earliestSecond() <= span)
        return std::nullopt;
    return now - std::chrono::seconds(span);
}

} // namespace

ArchiveExpiry::ArchiveExpiry(std::string appID, PassSummary& summary, PassProgress& progress,
                             ReportedRemoval& removal)
    : mAppID(std::move(appID))
    , mSummary(summary)
    , mProgress(progress)
    , mRemoval(removal)
{
}

std::optional<ArchiveExpiry::Clock::time_point> ArchiveExpiry::getRemovalDate()
{
    return getRemovalDate(Clock::now());
}

std::optional<ArchiveExpiry::Clock::time_point> ArchiveExpiry::getRemovalDate(Clock::time_point now)
{
    // The settings' rules (switch, count, unit) are the window's too.
    const std::optional<ExpiryAge> age = expiryAgeFromSettings(Preferences::forAppID(mAppID));
    if (!age)
        return std::nullopt;
    const long long count = age->count;
    const Unit unit = age->unit;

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

void ArchiveExpiry::removeArchive(const std::string& archivePath, std::optional<Clock::time_point> forDate)
{
    if (!forDate)
        return;
    // A link is judged by its own date, not by its target's.
    const auto trashed = trashlimit::trashedAt(archivePath);
    if (!trashed || *trashed >= *forDate)
        return;
    mProgress.step(progress::kExpire, archivePath);
    mRemoval.removeReportingProgress(archivePath);
    struct stat info {};
    if (::lstat(archivePath.c_str(), &info) != 0)
        ++mSummary.expired;
}

} // namespace brellow
