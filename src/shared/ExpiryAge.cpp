/*
 * Turns three stored settings (switch, count and unit) into one age, checked in that order; the
 * first unusable value ends it with no age.
 */
#include "ExpiryAge.h"

#include "Preferences.h"
#include "SettingsKeys.h"

#include <string>
#include <utility>

namespace brellow {

namespace {

// The unit pop-up's titles ("Minute(s)", …), matched by their word.
std::optional<ExpiryAge::Unit> unitNamed(const std::string& title)
{
    using Unit = ExpiryAge::Unit;
    // Only the beginning of the title is compared, so "Day(s)" gives Day. No word begins another,
    // so their order does not matter, but case does: "day(s)" matches nothing.
    static const std::pair<const char*, Unit> words[] = {
        {"Minute", Unit::Minute}, {"Hour", Unit::Hour},   {"Day", Unit::Day},
        {"Week", Unit::Week},     {"Month", Unit::Month}, {"Year", Unit::Year},
    };
    for (const auto& [word, unit] : words) {
        if (title.starts_with(word))
            return unit;
    }
    return std::nullopt;
}

} // namespace

std::optional<ExpiryAge> expiryAgeFromSettings(Preferences& store)
{
    const auto enabled = store.copyAppValue(keys::kAutoDelete);
    if (!enabled || !enabled->isBoolean() || !enabled->boolean)
        return std::nullopt;

    ExpiryAge age;
    // A count of another type becomes 0, which the check below refuses; a missing one keeps the
    // default.
    if (const auto count = store.copyAppValue(keys::kNumberOf))
        age.count = count->isNumber() ? count->number : 0;
    if (age.count <= 0)
        return std::nullopt;

    if (const auto period = store.copyAppValue(keys::kPeriod)) {
        const auto unit = period->isString() ? unitNamed(period->string) : std::nullopt;
        if (!unit)
            return std::nullopt;
        age.unit = *unit;
    }
    return age;
}

} // namespace brellow
