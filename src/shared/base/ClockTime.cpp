#include "ClockTime.h"

namespace brellow {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// The whole seconds the clock holds on either side of the epoch; the last
// fraction of a second at each end is given up, so that every second inside
// converts without overflow.
constexpr std::int64_t kLastSecond =
    std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count() - 1;
constexpr std::int64_t kFirstSecond =
    std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::min()).count() + 1;

// seconds and nanoseconds with the nanoseconds brought into 0..999999999.
void carry(std::int64_t& seconds, std::int64_t& nanoseconds)
{
    seconds += nanoseconds / kNanosecondsPerSecond;
    nanoseconds %= kNanosecondsPerSecond;
    if (nanoseconds < 0) {
        nanoseconds += kNanosecondsPerSecond;
        --seconds;
    }
}

} // namespace

Clock::time_point clockTime(std::int64_t seconds, std::int64_t nanoseconds)
{
    carry(seconds, nanoseconds);
    if (seconds > kLastSecond)
        return Clock::time_point::max();
    if (seconds < kFirstSecond)
        return Clock::time_point::min();
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds)) +
                             std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds)));
}

Clock::time_point clockTime(const struct timespec& when)
{
    return clockTime(when.tv_sec, when.tv_nsec);
}

std::int64_t nanosecondsSinceEpoch(const struct timespec& when)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clockTime(when).time_since_epoch()).count();
}

std::time_t secondsOf(Clock::time_point when)
{
    return static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count());
}

std::optional<Clock::time_point> movedBy(Clock::time_point when, std::chrono::seconds span)
{
    // In whole seconds, which cannot overflow, and the fraction kept aside.
    const std::int64_t seconds = secondsOf(when);
    if (span.count() > kLastSecond - kFirstSecond || span.count() < kFirstSecond - kLastSecond)
        return std::nullopt;
    const std::int64_t target = seconds + span.count();
    if (target > kLastSecond || target < kFirstSecond)
        return std::nullopt;
    const auto fraction = when - clockTime(seconds);
    return clockTime(target) + fraction;
}

std::string localTimestamp(std::time_t when)
{
    std::tm local {};
    if (!::localtime_r(&when, &local))
        return {};
    char text[48];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace brellow
