#include "ExpiryAge.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <tuple>
#include <utility>

namespace brellow {

namespace {

using Unit = TimeUnit;

constexpr std::pair<const char*, Unit> kUnitWords[] = {
    {"Minute", Unit::Minute}, {"Hour", Unit::Hour},   {"Day", Unit::Day},
    {"Week", Unit::Week},     {"Month", Unit::Month}, {"Year", Unit::Year},
};

// Calendar steps past these reach beyond the clock's range from any date it
// holds (it spans about 585 years), so they are not counted out.
constexpr long long kLongestDays = 250'000;
constexpr long long kLongestMonths = 8'400;

int daysInMonth(long long year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 1 && leap ? 29 : days[month];
}

std::optional<std::tm> wallClock(std::time_t when)
{
    std::tm local {};
    if (!::localtime_r(&when, &local))
        return std::nullopt;
    return local;
}

auto order(const std::tm& wall)
{
    return std::make_tuple(wall.tm_year, wall.tm_mon, wall.tm_mday, wall.tm_hour, wall.tm_min, wall.tm_sec);
}

// Brings a wall-clock date's fields into their ranges (a 32nd of January is
// the 1st of February) without any time zone.
std::tm normalized(std::tm wall)
{
    wall.tm_isdst = 0;
    ::timegm(&wall);
    return wall;
}

struct Found {
    std::time_t second = 0;
    bool shownExactly = false; // false: the clock skipped the wall time (a daylight-saving change)
};

// The first second whose local wall clock shows wall or a later time: the
// earlier of the two where a clock change shows the time twice, the change
// itself where it skips it.
std::optional<Found> firstSecondShowing(const std::tm& wall)
{
    std::optional<std::time_t> exact, before, after;
    for (const int dst : {-1, 0, 1}) {
        std::tm probe = wall;
        probe.tm_isdst = dst;
        errno = 0;
        const std::time_t second = ::mktime(&probe);
        const auto shown = wallClock(second);
        if ((second == -1 && errno != 0) || !shown)
            continue;
        if (order(*shown) == order(wall))
            exact = exact ? std::min(*exact, second) : second;
        else if (order(*shown) < order(wall))
            before = before ? std::max(*before, second) : second;
        else
            after = after ? std::min(*after, second) : second;
    }
    if (exact)
        return Found {*exact, true};
    if (!after)
        return std::nullopt;
    // A skipped time: the change lies less than a day before what mktime
    // gave after it; the wall clock only moves forward in between.
    std::time_t low = before.value_or(*after - 24 * 3600);
    std::time_t high = *after;
    const auto lowShown = wallClock(low);
    if (!lowShown || !(order(*lowShown) < order(wall)))
        return std::nullopt;
    while (high - low > 1) {
        const std::time_t middle = low + (high - low) / 2;
        const auto shown = wallClock(middle);
        if (!shown)
            return std::nullopt;
        (order(*shown) < order(wall) ? low : high) = middle;
    }
    return Found {high, false};
}

// The wall-clock time count calendar units after wall, and whether it spilled
// over a month end (31 January + 1 month); nothing past the clock's reach.
std::optional<std::pair<std::tm, bool>> calendarAfter(std::tm wall, Unit unit, long long count)
{
    if (unit == Unit::Day || unit == Unit::Week) {
        const long long days = unit == Unit::Week ? count * 7 : count;
        if (days > kLongestDays)
            return std::nullopt;
        wall.tm_mday += static_cast<int>(days);
        return std::pair {normalized(wall), false};
    }
    const long long months = unit == Unit::Year ? count * 12 : count;
    if (months > kLongestMonths)
        return std::nullopt;
    const long long total = (wall.tm_year + 1900LL) * 12 + wall.tm_mon + months;
    const long long year = total / 12;
    const int month = static_cast<int>(total % 12);
    wall.tm_year = static_cast<int>(year - 1900);
    wall.tm_mon = month;
    if (wall.tm_mday <= daysInMonth(year, month))
        return std::pair {wall, false};
    // Counting back a month from any day of the short month lands before the
    // deletion day; from the 1st of the next month it lands after it.
    wall.tm_mday = 1;
    wall.tm_mon += 1;
    wall.tm_hour = wall.tm_min = wall.tm_sec = 0;
    return std::pair {normalized(wall), true};
}

std::optional<Clock::time_point> inRange(Clock::time_point when)
{
    if (when == Clock::time_point::max() || when == Clock::time_point::min())
        return std::nullopt;
    return when;
}

} // namespace

std::optional<TimeUnit> unitNamed(std::string_view title)
{
    for (const auto& [word, unit] : kUnitWords) {
        if (title.starts_with(word))
            return unit;
    }
    return std::nullopt;
}

const char* unitTitle(TimeUnit unit)
{
    switch (unit) {
    case Unit::Minute: return "Minute(s)";
    case Unit::Hour: return "Hour(s)";
    case Unit::Day: return "Day(s)";
    case Unit::Week: return "Week(s)";
    case Unit::Month: return "Month(s)";
    case Unit::Year: return "Year(s)";
    }
    return "";
}

std::optional<Clock::time_point> expiresAt(const ExpiryAge& age, Clock::time_point deletedAt)
{
    if (age.count < 1)
        return std::nullopt;
    // Older than the age means past deletedAt + age: the next tick of the clock.
    constexpr Clock::duration kTick {1};
    if (age.unit == Unit::Minute || age.unit == Unit::Hour) {
        const long long unitSeconds = age.unit == Unit::Minute ? 60 : 3600;
        // The count is a 32-bit number, so its span in seconds cannot overflow.
        const auto moved = movedBy(deletedAt, std::chrono::seconds(age.count * unitSeconds));
        if (!moved)
            return std::nullopt;
        return *moved + kTick;
    }
    const std::time_t second = secondsOf(deletedAt);
    const auto fraction = deletedAt - clockTime(second);
    const auto wall = wallClock(second);
    if (!wall)
        return std::nullopt;
    const auto after = calendarAfter(*wall, age.unit, age.count);
    if (!after)
        return std::nullopt;
    const auto& [target, spilled] = *after;
    const auto found = firstSecondShowing(target);
    if (!found)
        return std::nullopt;
    const auto at = inRange(clockTime(found->second));
    // A time the clock skipped, or a month's start, is past the age already.
    if (!at || spilled || !found->shownExactly)
        return at;
    return *at + fraction + kTick;
}

} // namespace brellow
