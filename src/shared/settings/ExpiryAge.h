#pragma once
// The age past which archives expire, and the one rule that says when an
// archive deleted at a given moment expires: the helper removes it once that
// moment has come, and the settings window and `brellow list` show it.

#include "ClockTime.h"

#include <optional>
#include <string_view>

namespace brellow {

// The units of the settings' counts, as their pop-ups title them.
enum class TimeUnit { Minute, Hour, Day, Week, Month, Year };

// The unit a stored title names: "Minute(s)", … by its first word, so that
// "Minutes" is a minute too; nothing for a title that begins with no unit.
std::optional<TimeUnit> unitNamed(std::string_view title);
// The title the window shows and stores for a unit ("Month(s)").
const char* unitTitle(TimeUnit unit);

struct ExpiryAge {
    using Unit = TimeUnit;
    long long count = 1;
    Unit unit = Unit::Month;
    bool operator==(const ExpiryAge&) const = default;
};

// The first moment at which an archive deleted at deletedAt is older than age:
// minutes and hours count exact seconds; days and weeks keep the local
// wall-clock time across daylight-saving changes; a month or year step that
// lands on a day the month lacks (31 January + 1 month) expires at the start
// of the next month (1 March), as counting back from now by calendar units
// finds it. Nothing when that moment lies past the clock's range (about the
// year 2262): such an archive never expires. An archive has expired when this
// moment is at or before now.
std::optional<Clock::time_point> expiresAt(const ExpiryAge& age, Clock::time_point deletedAt);

} // namespace brellow
