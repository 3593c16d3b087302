/*
 * Turns the loosely typed values of a Preferences store into one Settings value and writes single
 * changes back. Reading copies the whole store once, then derives each field from that copy with
 * its own rule for a missing key, a wrong kind or an unusable value. The accessors combine those
 * raw fields into what is in force: a timer interval, an expiry age, a size limit. The writers
 * change only the store's in-memory values, so a change reaches the file when the caller runs
 * synchronize().
 */
#include "Settings.h"

#include "MyExtensions.h"
#include "Preferences.h"
#include "SettingsKeys.h"

#include <algorithm>
#include <map>

namespace brellow {

namespace {

// The values of one store, all taken at one moment, each read by its kind.
class StoredValues {
public:
    // The copy is taken here and not refreshed: a value set in the store afterwards is seen only
    // by a new StoredValues.
    explicit StoredValues(Preferences& store) : mValues(store.copyAllValues()) {}

    // True only for a stored boolean true.
    bool isTrue(const char* key) const { return boolean(key, false); }
    // Missing: fallback; a boolean: itself; another kind: fallback.
    bool boolean(const char* key, bool fallback) const
    {
        const auto value = raw(key);
        return value && value->isBoolean() ? value->boolean : fallback;
    }
    // Missing: 1; a number: itself; another kind: 0.
    std::int32_t count(const char* key) const
    {
        const auto value = raw(key);
        if (!value)
            return 1;
        // Kinds are not converted: a stored string "5" gives 0, which timerSeconds() and
        // expiryAge() both take as switched off.
        return value->isNumber() ? value->number : 0;
    }
    // Missing: fallback; a string: the unit its title begins with, if any;
    // another kind: nothing.
    std::optional<TimeUnit> unit(const char* key, TimeUnit fallback) const
    {
        const auto value = raw(key);
        if (!value)
            return fallback;
        // An unreadable unit must not become the fallback: with Month in its place, archives would
        // expire at an age that was not stored.
        return value->isString() ? unitNamed(value->string) : std::nullopt;
    }
    std::optional<PrefValue> raw(const char* key) const
    {
        const auto found = mValues.find(key);
        return found == mValues.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, PrefValue> mValues;
};

// Days and longer units are dropped here because timerSeconds() counts any unit but Minute as
// hours: "Day(s)" would otherwise run hourly.
std::optional<TimeUnit> timerUnit(std::optional<TimeUnit> unit)
{
    if (unit == TimeUnit::Minute || unit == TimeUnit::Hour)
        return unit;
    return std::nullopt;
}

// The format is also the archive's extension, and only zip and 7z archives
// are left alone by the next pass: any other would be packed again at every
// pass.
ArchiveFormat readFormat(const StoredValues& stored, std::vector<std::string>& problems)
{
    // A missing value or one of another kind gives zip silently; only an unknown string is
    // reported. The match is exact, so "ZIP" is reported too.
    const auto value = stored.raw(keys::kArchiveFormat);
    if (!value || !value->isString() || value->string == "zip")
        return ArchiveFormat::Zip;
    if (value->string == "7z")
        return ArchiveFormat::SevenZip;
    problems.push_back("Unknown archive format " + escapedString(value->string) + "; zip is used");
    return ArchiveFormat::Zip;
}

SecureLevel readLevel(const StoredValues& stored)
{
    // Seven passes win when both are stored (the store was edited by other
    // means); with no level chosen, one pass, as the window shows it.
    if (stored.isTrue(keys::k7DoD))
        return SecureLevel::SevenPasses;
    if (stored.isTrue(keys::k1Random))
        return SecureLevel::OnePass;
    if (stored.isTrue(keys::k35Gutmann))
        return SecureLevel::ThirtyFivePasses;
    return SecureLevel::OnePass;
}

// An out-of-range share gives nothing instead of being clamped: a stored 95 leaves the limit
// without effect, while storeLimitPercent() would turn 95 into 90. Fractions were already cut off
// when the file was loaded, so 0.5 arrives as 0 and is refused.
std::optional<int> readLimitPercent(const StoredValues& stored)
{
    const auto value = stored.raw(keys::kLimitPercent);
    if (!value)
        return Settings::kDefaultLimitPercent;
    if (value->isNumber() && value->number >= Settings::kMinLimitPercent && value->number <= Settings::kMaxLimitPercent)
        return static_cast<int>(value->number);
    return std::nullopt;
}

std::optional<std::uint32_t> readArchivers(const StoredValues& stored, std::vector<std::string>& problems)
{
    const auto value = stored.raw(keys::kArchivers);
    if (!value)
        return std::nullopt;
    // The lower bound also keeps the cast to unsigned from turning a negative count into a huge
    // one.
    if (value->isNumber() && value->number >= 1)
        return static_cast<std::uint32_t>(value->number);
    problems.push_back(std::string("The number of archivers ") + keys::kArchivers +
                       " is not a whole number from 1; one for each processor runs");
    return std::nullopt;
}

} // namespace

const char* formatName(ArchiveFormat format)
{
    return format == ArchiveFormat::SevenZip ? "7z" : "zip";
}

std::optional<std::string> secureLevelOption(SecureLevel level)
{
    switch (level) {
    case SecureLevel::OnePass: return "-s";
    case SecureLevel::SevenPasses: return "-m";
    // Leaves the switch for the empty result below, which stands for srm's default.
    case SecureLevel::ThirtyFivePasses: break;
    }
    return std::nullopt;
}

Settings Settings::read(Preferences& store)
{
    const StoredValues stored(store);
    Settings settings;
    settings.autoRun = stored.isTrue(keys::kAutoRun);
    settings.runEvery = stored.count(keys::kRunEvery);
    settings.runPeriod = timerUnit(stored.unit(keys::kRunPeriod, TimeUnit::Hour));
    settings.autoDelete = stored.isTrue(keys::kAutoDelete);
    settings.numberOf = stored.count(keys::kNumberOf);
    settings.period = stored.unit(keys::kPeriod, TimeUnit::Month);
    settings.archiveFormat = readFormat(stored, settings.problems);
    settings.secureDelete = stored.isTrue(keys::kSecureDelete);
    settings.secureLevel = readLevel(stored);
    settings.limitOn = stored.isTrue(keys::kLimit);
    settings.limitPercent = readLimitPercent(stored);
    // An unusable share is reported only while the limit is on, since limit() ignores it
    // otherwise.
    if (settings.limitOn && !settings.limitPercent)
        settings.problems.push_back(std::string("The Trash size limit ") + keys::kLimitPercent +
                                    " is not a whole number from 1 to 90; no archives are removed for it");
    settings.storeCompressed = stored.isTrue(keys::kStoreCompressed);
    settings.unpackRestored = stored.boolean(keys::kUnpackRestored, true);
    settings.archivers = readArchivers(stored, settings.problems);
    settings.compactOnBattery = stored.isTrue(keys::kCompactOnBattery);
    settings.notify = stored.boolean(keys::kNotify, true);
    return settings;
}

Settings Settings::forAppID(const std::string& appID)
{
    return read(Preferences::forAppID(appID));
}

double Settings::timerSeconds() const
{
    if (!autoRun || runEvery == 0 || !runPeriod)
        return 0;
    // The factors are doubles so that a large count cannot overflow 32-bit arithmetic. 30 minutes
    // give 1800, 2 hours 7200, and -1 hour -3600, so callers must test for a result above 0.
    return runEvery * (*runPeriod == TimeUnit::Minute ? 60.0 : 60.0 * 60.0);
}

std::optional<ExpiryAge> Settings::expiryAge() const
{
    // Zero and negative counts mean no expiry here, not an age that has already passed.
    if (!autoDelete || numberOf <= 0 || !period)
        return std::nullopt;
    return ExpiryAge {numberOf, *period};
}

std::optional<Clock::time_point> Settings::expiresAt(Clock::time_point deletedAt) const
{
    const auto age = expiryAge();
    // The qualified name is needed: inside this member, plain expiresAt would find the member
    // itself. The result is empty both when no expiry is in force and when the moment lies past
    // the clock's range.
    return age ? brellow::expiresAt(*age, deletedAt) : std::nullopt;
}

std::optional<int> Settings::limit() const
{
    return limitOn ? limitPercent : std::nullopt;
}

void Settings::storeSwitch(Preferences& store, const char* key, bool on)
{
    store.setAppValue(key, PrefValue::fromBool(on));
}

void Settings::storeCount(Preferences& store, const char* key, std::int32_t count)
{
    store.setAppValue(key, PrefValue::fromInt(count));
}

void Settings::storeUnit(Preferences& store, const char* key, TimeUnit unit)
{
    // The title is stored because unit() accepts only strings and finds the unit from their first
    // word.
    store.setAppValue(key, PrefValue::fromString(unitTitle(unit)));
}

void Settings::storeArchiveFormat(Preferences& store, ArchiveFormat format)
{
    store.setAppValue(keys::kArchiveFormat, PrefValue::fromString(formatName(format)));
}

void Settings::storeSecureLevel(Preferences& store, SecureLevel level)
{
    // All three keys are written because readLevel() tests seven passes first: an old true left
    // there would override a newly chosen single pass.
    store.setAppValue(keys::k1Random, PrefValue::fromBool(level == SecureLevel::OnePass));
    store.setAppValue(keys::k7DoD, PrefValue::fromBool(level == SecureLevel::SevenPasses));
    store.setAppValue(keys::k35Gutmann, PrefValue::fromBool(level == SecureLevel::ThirtyFivePasses));
}

void Settings::storeLimit(Preferences& store, bool on)
{
    storeSwitch(store, keys::kLimit, on);
    // Read after the switch is set, from a fresh copy. A missing share already reads as 10 and is
    // not written; an unusable one such as 95 is replaced by 10. Switching off leaves the share as
    // it was.
    if (on && !readLimitPercent(StoredValues(store)))
        storeLimitPercent(store, kDefaultLimitPercent);
}

int Settings::storeLimitPercent(Preferences& store, std::int32_t percent)
{
    // 0 becomes 1 and 250 becomes 90, so readLimitPercent() accepts whatever is stored here.
    const int stored = std::clamp<std::int32_t>(percent, kMinLimitPercent, kMaxLimitPercent);
    store.setAppValue(keys::kLimitPercent, PrefValue::fromInt(stored));
    return stored;
}

} // namespace brellow
