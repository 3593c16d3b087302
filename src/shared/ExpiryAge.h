#pragma once
// The age past which the helper removes archives, as the settings give it
// ("Delete old archives", "Older than" count and unit). The helper cuts off
// at now minus this age; the settings window shows when each archive expires.

#include <optional>

namespace brellow {

class Preferences;

struct ExpiryAge {
    enum class Unit { Minute, Hour, Day, Week, Month, Year };
    long long count = 1;
    Unit unit = Unit::Month;
};

// The age the settings name, or nothing when archives never expire: the
// switch is off or not a boolean, the count is not a number or not above
// zero, or the unit is not a string naming a known unit. A missing count
// means 1, a missing unit Month(s).
std::optional<ExpiryAge> expiryAgeFromSettings(Preferences& store);

} // namespace brellow
