#pragma once
// Dates as the clock holds them. The system clock counts nanoseconds in 64
// bits, so it reaches only from 1677-09-21 to 2262-04-11: a stored date beyond
// that (a camera's or a wrong clock's, a copied Trash) would wrap around to
// the other end, and a date in 2263 would look older than any other. Every
// stored or read date (a DeletionDate, a modification time) comes to the clock
// through these, which hold it at the clock's first or last moment instead: a
// date far ahead stays ahead, and one far back stays back.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace brellow {

using Clock = std::chrono::system_clock;

// Seconds (and nanoseconds) since the epoch as a clock time, held within the
// clock's range.
Clock::time_point clockTime(std::int64_t seconds, std::int64_t nanoseconds = 0);
Clock::time_point clockTime(const struct timespec& when);

// Nanoseconds since the epoch of a file time, held within 64 bits.
std::int64_t nanosecondsSinceEpoch(const struct timespec& when);

// The whole second a clock time falls in (toward the past).
std::time_t secondsOf(Clock::time_point when);

// when moved by span, or nothing when that leaves the clock's range.
std::optional<Clock::time_point> movedBy(Clock::time_point when, std::chrono::seconds span);

// A moment in local time as trash info and the pass summary write it:
// "2026-12-16T21:30:05".
std::string localTimestamp(std::time_t when);

} // namespace brellow
