// The settings read once into one typed value (every key missing, of another
// kind, out of range and good), what the window's writers store, the one
// expiry rule over month ends, leap days and clock changes, and dates beyond
// the clock's range.

#include "ArchiveExpiry.h"
#include "ClockTime.h"
#include "Preferences.h"
#include "PrivateMount.h"
#include "Removal.h"
#include "Settings.h"
#include "SettingsKeys.h"
#include "TrashLimit.h"
#include "UnitSupport.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <climits>

using namespace brellow;
using namespace brellow::test;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// This is the stem of the settings file name. The fixtures build the path from it and also hand it
// to Preferences, so both must use the same value, or a test writes one file and reads another.
constexpr const char* kAppID = "com.ostrella.brellow";

// Each test gets its own temporary folder, and a case is nothing more than the JSON text written
// there. Settings are read back through a real Preferences store, so the parsing of the file is
// covered along with the typing of its values.
class SettingsTest : public ::testing::Test {
protected:
    fs::path folder() const { return mTemp / "brellow"; }
    fs::path file() const { return folder() / (std::string(kAppID) + ".json"); }

    // The settings of a file as an earlier version (or a hand) wrote it.
    Settings readFrom(const std::string& text)
    {
        // An existing folder is no error here, so a table loop can call this once per case. Each
        // call replaces the file of the case before.
        fs::create_directories(folder());
        writeFile(file(), text);
        // A new store for each call means that no value read for an earlier case can carry over
        // into this one.
        Preferences store(folder(), kAppID);
        return Settings::read(store);
    }

    TempDir mTemp;
};

// The typed field a key feeds, as text.
std::string field(const Settings& settings, const std::string& key)
{
    const auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
    const auto unit = [](std::optional<TimeUnit> unit) { return std::string(unit ? unitTitle(*unit) : "none"); };
    // The caller passes the text for an empty value because emptiness means different things: no
    // usable share for the limit, but one archiver for each processor for the archivers.
    const auto number = [](const auto& value, const char* none) {
        return value ? std::to_string(*value) : std::string(none);
    };
    if (key == keys::kAutoRun)
        return onOff(settings.autoRun);
    if (key == keys::kRunEvery)
        return std::to_string(settings.runEvery);
    if (key == keys::kRunPeriod)
        return unit(settings.runPeriod);
    if (key == keys::kAutoDelete)
        return onOff(settings.autoDelete);
    if (key == keys::kNumberOf)
        return std::to_string(settings.numberOf);
    if (key == keys::kPeriod)
        return unit(settings.period);
    if (key == keys::kArchiveFormat)
        return formatName(settings.archiveFormat);
    if (key == keys::kSecureDelete)
        return onOff(settings.secureDelete);
    if (key == keys::kLimit)
        return onOff(settings.limitOn);
    if (key == keys::kLimitPercent)
        return number(settings.limitPercent, "none");
    if (key == keys::kStoreCompressed)
        return onOff(settings.storeCompressed);
    if (key == keys::kUnpackRestored)
        return onOff(settings.unpackRestored);
    if (key == keys::kArchivers)
        return number(settings.archivers, "one for each processor");
    if (key == keys::kCompactOnBattery)
        return onOff(settings.compactOnBattery);
    if (key == keys::kNotify)
        return onOff(settings.notify);
    // No case expects this text, so a key added to the table without a branch above fails instead
    // of passing unnoticed.
    return "?";
}

} // namespace

TEST_F(SettingsTest, EveryKeyMissingOfAnotherKindOutOfRangeAndGood)
{
    // Each case stores one key and leaves the others missing. Missing and wrong kind are not the
    // same: a missing run count gives the default 1, while the string "5" gives 0, which turns the
    // timer off. Switches fall back to their default for another kind, so the two that start on
    // stay on for "no" or 0. Fractions are cut, 7.9 to 7 and 50.5 to 50, and a unit is known by
    // its beginning, so "Minutes" reads as Minute(s).
    const struct {
        const char* key;
        const char* stored; // the JSON value; nullptr: missing
        const char* typed;
        const char* logged = ""; // a problem the helper logs once per pass
    } cases[] = {
        {keys::kAutoRun, nullptr, "off"},
        {keys::kAutoRun, R"("yes")", "off"},
        {keys::kAutoRun, "1", "off"},
        {keys::kAutoRun, "true", "on"},
        {keys::kAutoRun, "false", "off"},

        {keys::kRunEvery, nullptr, "1"},
        {keys::kRunEvery, R"("5")", "0"},
        {keys::kRunEvery, "true", "0"},
        {keys::kRunEvery, "-2", "-2"},
        {keys::kRunEvery, "0", "0"},
        {keys::kRunEvery, "7.9", "7"},
        {keys::kRunEvery, "24", "24"},

        {keys::kRunPeriod, nullptr, "Hour(s)"},
        {keys::kRunPeriod, "3", "none"},
        {keys::kRunPeriod, R"j("Day(s)")j", "none"},
        {keys::kRunPeriod, R"("minute")", "none"},
        {keys::kRunPeriod, R"("Minutes")", "Minute(s)"},
        {keys::kRunPeriod, R"j("Hour(s)")j", "Hour(s)"},

        {keys::kAutoDelete, nullptr, "off"},
        {keys::kAutoDelete, "1", "off"},
        {keys::kAutoDelete, "true", "on"},

        {keys::kNumberOf, nullptr, "1"},
        {keys::kNumberOf, R"("3")", "0"},
        {keys::kNumberOf, "-3", "-3"},
        {keys::kNumberOf, "365", "365"},

        {keys::kPeriod, nullptr, "Month(s)"},
        {keys::kPeriod, "false", "none"},
        {keys::kPeriod, R"("Fortnight")", "none"},
        {keys::kPeriod, R"j("Day(s)")j", "Day(s)"},
        {keys::kPeriod, R"j("Year(s)")j", "Year(s)"},

        {keys::kArchiveFormat, nullptr, "zip"},
        {keys::kArchiveFormat, "null", "zip"},
        {keys::kArchiveFormat, "7", "zip"},
        {keys::kArchiveFormat, R"("tar")", "zip", "Unknown archive format tar; zip is used"},
        {keys::kArchiveFormat, R"("7Z")", "zip", "Unknown archive format 7Z; zip is used"},
        {keys::kArchiveFormat, R"("zip")", "zip"},
        {keys::kArchiveFormat, R"("7z")", "7z"},

        {keys::kSecureDelete, nullptr, "off"},
        {keys::kSecureDelete, "[]", "off"},
        {keys::kSecureDelete, "true", "on"},

        {keys::kLimit, nullptr, "off"},
        {keys::kLimit, R"("yes")", "off"},
        {keys::kLimit, "true", "on"},
        {keys::kLimitPercent, nullptr, "10"},
        {keys::kLimitPercent, R"("35")", "none"},
        {keys::kLimitPercent, "0", "none"},
        {keys::kLimitPercent, "91", "none"},
        {keys::kLimitPercent, "50.5", "50"},
        {keys::kLimitPercent, "1", "1"},
        {keys::kLimitPercent, "90", "90"},

        {keys::kStoreCompressed, nullptr, "off"},
        {keys::kStoreCompressed, "1", "off"},
        {keys::kStoreCompressed, "true", "on"},

        {keys::kUnpackRestored, nullptr, "on"},
        {keys::kUnpackRestored, R"("no")", "on"},
        {keys::kUnpackRestored, "false", "off"},
        {keys::kUnpackRestored, "true", "on"},

        {keys::kArchivers, nullptr, "one for each processor"},
        {keys::kArchivers, R"("2")", "one for each processor",
         "The number of archivers mArchivers is not a whole number from 1; one for each processor runs"},
        {keys::kArchivers, "0", "one for each processor",
         "The number of archivers mArchivers is not a whole number from 1; one for each processor runs"},
        {keys::kArchivers, "3", "3"},

        {keys::kCompactOnBattery, nullptr, "off"},
        {keys::kCompactOnBattery, R"("yes")", "off"},
        {keys::kCompactOnBattery, "true", "on"},

        {keys::kNotify, nullptr, "on"},
        {keys::kNotify, "0", "on"},
        {keys::kNotify, "false", "off"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.key) + " = " + (c.stored ? c.stored : "(missing)");
        // The stored text is pasted in as raw JSON, which is why string cases carry their own
        // quotes: 7.9 becomes a number and "5" a string. A missing key gives the empty object.
        const std::string text = c.stored ? "{\"" + std::string(c.key) + "\": " + c.stored + "}" : "{}";
        const Settings settings = readFrom(text);
        EXPECT_EQ(field(settings, c.key), c.typed) << what;
        // An empty text stands for an empty list, so the comparison below also fails when a case
        // logs a problem nobody expected.
        const std::vector<std::string> logged =
            *c.logged ? std::vector<std::string> {c.logged} : std::vector<std::string> {};
        EXPECT_EQ(settings.problems, logged) << what;
    }
}

// What the helper derives from the fields: the timer, the age, the limit.
TEST_F(SettingsTest, TimerAgeAndLimitFollowTheFields)
{
    // The fields are combined here, defaults included. A count of -2 with no unit stored uses
    // hours and gives -2 * 3600 = -7200, so a negative timer is passed on as it is, while a
    // negative age or a share of 95 gives no value at all. In the last case "Day(s)" is a good
    // unit for an age but not for the timer, which becomes 0, and the good share 25 has no effect
    // because its switch is off.
    const struct {
        const char* stored;
        double timer;
        std::optional<ExpiryAge> age;
        std::optional<int> limit;
    } cases[] = {
        {"{}", 0, std::nullopt, std::nullopt},
        {R"j({"mAutoRunCheckbox": true, "mAutoDeleteCheckbox": true, "mLimitCheckbox": true})j", 3600,
         ExpiryAge {1, TimeUnit::Month}, 10},
        {R"j({"mAutoRunCheckbox": true, "mRunEveryComboBox": 5, "mRunPeriodPopUpButton": "Minute(s)",
             "mAutoDeleteCheckbox": true, "mNumberOfComboBox": 3, "mPeriodPopUpButton": "Day(s)",
             "mLimitCheckbox": true, "mLimitPercent": 25})j",
         300, ExpiryAge {3, TimeUnit::Day}, 25},
        {R"j({"mAutoRunCheckbox": true, "mRunEveryComboBox": -2, "mAutoDeleteCheckbox": true,
             "mNumberOfComboBox": -3, "mLimitCheckbox": true, "mLimitPercent": 95})j",
         -7200, std::nullopt, std::nullopt},
        {R"j({"mAutoRunCheckbox": true, "mRunPeriodPopUpButton": "Day(s)", "mAutoDeleteCheckbox": true,
             "mPeriodPopUpButton": "Fortnight", "mLimitCheckbox": false, "mLimitPercent": 25})j",
         0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Settings settings = readFrom(c.stored);
        EXPECT_EQ(settings.timerSeconds(), c.timer) << c.stored;
        EXPECT_EQ(settings.expiryAge(), c.age) << c.stored;
        EXPECT_EQ(settings.limit(), c.limit) << c.stored;
    }
    // An unusable share is a problem only while the limit is on.
    EXPECT_EQ(
        readFrom(R"j({"mLimitCheckbox": true, "mLimitPercent": 0})j").problems,
        std::vector<std::string> {
            "The Trash size limit mLimitPercent is not a whole number from 1 to 90; no archives are removed for it"});
    // This is also why the single-key cases with a share of 0 or 91 expect no message: the switch
    // is missing there, so the limit is off.
    EXPECT_TRUE(readFrom(R"j({"mLimitPercent": 0})j").problems.empty());
}

// One choice of three keys: with nothing chosen, one pass, as the window
// shows it; srm gets -s then.
TEST_F(SettingsTest, SecureLevelAndSrmOptions)
{
    // When several of the three keys are true, seven passes win over one, and one pass wins over
    // thirty-five. Values of another kind do not count as a choice, so "x" and 1 end at the
    // one-pass default. Thirty-five passes add neither -s nor -m to the options.
    const struct {
        const char* stored;
        SecureLevel level;
        std::vector<std::string> srmOptions;
    } cases[] = {
        {"{}", SecureLevel::OnePass, {"-r", "-f", "-s"}},
        {R"j({"m1RandomStored": true, "m7DoDStored": false, "m35GutmannStored": false})j",
         SecureLevel::OnePass,
         {"-r", "-f", "-s"}},
        {R"j({"m1RandomStored": false, "m7DoDStored": true, "m35GutmannStored": false})j",
         SecureLevel::SevenPasses,
         {"-r", "-f", "-m"}},
        {R"j({"m1RandomStored": false, "m7DoDStored": false, "m35GutmannStored": true})j",
         SecureLevel::ThirtyFivePasses,
         {"-r", "-f"}},
        {R"j({"m1RandomStored": true, "m7DoDStored": true})j", SecureLevel::SevenPasses, {"-r", "-f", "-m"}},
        {R"j({"m1RandomStored": true, "m35GutmannStored": true})j", SecureLevel::OnePass, {"-r", "-f", "-s"}},
        {R"j({"m1RandomStored": false, "m7DoDStored": false, "m35GutmannStored": false})j",
         SecureLevel::OnePass,
         {"-r", "-f", "-s"}},
        {R"j({"m1RandomStored": "x", "m35GutmannStored": 1})j", SecureLevel::OnePass, {"-r", "-f", "-s"}},
        {R"j({"m7DoDStored": true})j", SecureLevel::SevenPasses, {"-r", "-f", "-m"}},
    };
    for (const auto& c : cases) {
        const Settings settings = readFrom(c.stored);
        EXPECT_EQ(settings.secureLevel, c.level) << c.stored;
        // The options are made from the level that was read, not from the expected one, so the
        // whole way from the stored keys to the arguments of srm is checked.
        EXPECT_EQ(Removal::secureRemovalOptions(settings.secureLevel), c.srmOptions) << c.stored;
    }
}

// The writers store the keys and texts earlier versions stored, and read
// back as written.
TEST_F(SettingsTest, WritersStoreWhatEarlierVersionsStored)
{
    fs::create_directories(folder());
    Preferences store(folder(), kAppID);
    Settings::storeSwitch(store, keys::kAutoRun, true);
    Settings::storeCount(store, keys::kRunEvery, 5);
    Settings::storeUnit(store, keys::kRunPeriod, TimeUnit::Minute);
    Settings::storeSwitch(store, keys::kAutoDelete, true);
    Settings::storeCount(store, keys::kNumberOf, 365);
    Settings::storeUnit(store, keys::kPeriod, TimeUnit::Week);
    Settings::storeArchiveFormat(store, ArchiveFormat::SevenZip);
    Settings::storeSwitch(store, keys::kSecureDelete, true);
    // One level writes all three keys, the two that are not chosen as false. A true left over from
    // an earlier choice could otherwise win when the settings are read.
    Settings::storeSecureLevel(store, SecureLevel::SevenPasses);
    Settings::storeSwitch(store, keys::kStoreCompressed, true);
    // The writer returns the share it really stored, here 95 held at the upper end 90, and the
    // file below must show the same 90.
    EXPECT_EQ(Settings::storeLimitPercent(store, 95), 90);
    // The share is stored before the switch, so switching on finds a usable value and leaves it
    // alone. The end of this test shows the other case.
    Settings::storeLimit(store, true);
    // The checks below read the file from disk and not from the store, so the values have to be
    // written out first.
    ASSERT_TRUE(store.synchronize());
    // Both sides are parsed, so key order and spacing do not matter, but the objects must be equal
    // as a whole: a key too many fails as surely as a missing one.
    EXPECT_EQ(json::parse(readFile(file())), json::parse(R"j({
        "mAutoRunCheckbox": true, "mRunEveryComboBox": 5, "mRunPeriodPopUpButton": "Minute(s)",
        "mAutoDeleteCheckbox": true, "mNumberOfComboBox": 365, "mPeriodPopUpButton": "Week(s)",
        "mArchiveFormatPopUpButton": "7z", "mSecureDeleteCheckbox": true,
        "m1RandomStored": false, "m7DoDStored": true, "m35GutmannStored": false,
        "mStoreCompressedCheckbox": true, "mLimitPercent": 90, "mLimitCheckbox": true})j"));

    // The text just written goes through a new store and comes back typed: 5 minutes are 300
    // seconds, and the limit is the 90 that was held, not the 95 asked for.
    const Settings settings = readFrom(readFile(file()));
    EXPECT_EQ(settings.timerSeconds(), 300);
    EXPECT_EQ(settings.expiryAge(), (ExpiryAge {365, TimeUnit::Week}));
    EXPECT_EQ(settings.archiveFormat, ArchiveFormat::SevenZip);
    EXPECT_EQ(settings.secureLevel, SecureLevel::SevenPasses);
    EXPECT_EQ(settings.limit(), 90);

    // Switched on over a share that cannot be used, the limit gets the
    // default share, so that it holds as the window shows it.
    writeFile(file(), R"j({"mLimitPercent": 500})j");
    // The file was replaced behind the first store, so a second one is opened to start from the
    // 500 and not from the values stored above.
    Preferences again(folder(), kAppID);
    Settings::storeLimit(again, true);
    ASSERT_TRUE(again.synchronize());
    EXPECT_EQ(json::parse(readFile(file())), json::parse(R"j({"mLimitPercent": 10, "mLimitCheckbox": true})j"));
}

// --- when an archive expires ---

namespace {

// The parts are taken as UTC whatever TZ says, with months counted from 1. The cases need this for
// moments that local time cannot name clearly, such as the first of the two 02:30 that Berlin has
// on 25 October 2026, which is 00:30 UTC.
Clock::time_point utc(int year, int month, int day, int hour, int minute)
{
    std::tm parts = calendarTime(year, month, day, hour, minute);
    return clockTime(::timegm(&parts));
}

// Here the month counts from 0, as tm_mon does, and not from 1 as in utc. It must lie within 0 to
// 11, since it indexes the table directly. February is month 1: 29 days in 2024 and 2000, 28 in
// 1900 and 2026.
int daysIn(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 1 && leap ? 29 : days[month];
}

// The rule the helper counted by before: now moved back by the age in local
// calendar units (a month step landing on a day the month lacks takes its
// last day, a day step keeps the wall-clock time), and an archive trashed
// before that moment is old enough.
Clock::time_point countedBack(Clock::time_point now, const ExpiryAge& age)
{
    // Minutes and hours are exact lengths of time, so they skip the calendar work below: 3 hours
    // are 10800 seconds even when the clocks change in between.
    if (age.unit == TimeUnit::Minute || age.unit == TimeUnit::Hour)
        return now - std::chrono::seconds(age.count * (age.unit == TimeUnit::Minute ? 60 : 3600));
    // The calendar functions know whole seconds only. The fraction cut off here is added back in
    // the return statement.
    const std::time_t second = secondsOf(now);
    std::tm local {};
    ::localtime_r(&second, &local);
    if (age.unit == TimeUnit::Day || age.unit == TimeUnit::Week) {
        // The day may drop to zero or below, and mktime carries that into the month before: 2
        // January less 3 days is day -1, which is 30 December.
        local.tm_mday -= static_cast<int>(age.unit == TimeUnit::Week ? age.count * 7 : age.count);
    } else {
        // Year and month become one count of months, so a step over New Year needs no special
        // case. March 2026 is 2026 * 12 + 2 = 24314; one month less is 24313, which splits into
        // year 2026 and month 1, February. January 2026 less one month is 24311, which gives month
        // 11 of 2025.
        const long long total =
            (local.tm_year + 1900LL) * 12 + local.tm_mon - (age.unit == TimeUnit::Year ? age.count * 12 : age.count);
        local.tm_year = static_cast<int>(total / 12 - 1900);
        local.tm_mon = static_cast<int>(total % 12);
        // The day is cut only after the new year and month are known. Without the cut, mktime
        // would turn 31 February into a day in March, while counting back from 31 March 2026 by
        // one month has to land on 28 February.
        local.tm_mday = std::min(local.tm_mday, daysIn(static_cast<int>(total / 12), local.tm_mon));
    }
    // The flag still belongs to the starting date. With -1, mktime finds out for itself whether
    // summer time holds on the new date; the old flag would move the wall-clock time by an hour
    // across a clock change.
    local.tm_isdst = -1;
    return clockTime(::mktime(&local)) + (now - clockTime(second));
}

// expiresAt gives the first moment at which counting back finds the archive
// old enough: then it is, a tick before it was not.
void expectAgreesWithCountingBack(const ExpiryAge& age, Clock::time_point deleted, const std::string& what)
{
    const auto at = expiresAt(age, deleted);
    // ASSERT leaves only this function, not the test that called it, so a caller with a long loop
    // has to look for failures itself.
    ASSERT_TRUE(at) << what;
    // The two checks pin the moment down to one tick. An archive trashed at 12:00 with an age of
    // 30 minutes is not old enough at 12:30 exactly, because counting back gives 12:00, which is
    // not later than the deletion. One tick after 12:30 it is.
    EXPECT_GT(countedBack(*at, age), deleted) << what;
    EXPECT_LE(countedBack(*at - Clock::duration(1), age), deleted) << what;
}

} // namespace

TEST(ExpiresAt, MonthEndsLeapDaysClockChangesAndEveryUnit)
{
    // The zone has to be set before the table is built, since localTime turns the dates below into
    // moments as the table is filled.
    const ScopedEnv zone("TZ", "Europe/Berlin");
    using Unit = TimeUnit;
    // This is the smallest step of the clock. Expected values carry it where the wall-clock time
    // of the deletion exists on the target day, because the age must be exceeded and not just
    // reached. Where that day or time does not exist, the first moment after the gap already
    // counts as later, so no tick is added.
    constexpr Clock::duration kTick {1};
    // Take 31 January 2026 plus a month. All through 28 February counting back gives 28 January,
    // before the deletion; at midnight on 1 March it gives 1 February, after it, so the archive
    // expires at that midnight. The skipped 02:30 works the same way: the clock goes from 02:00 to
    // 03:00 at 01:00 UTC, and that moment is the first to count back to later than 02:30 on the
    // day before.
    const struct {
        const char* name;
        Clock::time_point deleted;
        ExpiryAge age;
        Clock::time_point expected;
    } cases[] = {
        {"31 January + 1 month: 1 March", localTime(2026, 1, 31, 10, 0), {1, Unit::Month}, localTime(2026, 3, 1, 0, 0)},
        {"30 January + 1 month: 1 March",
         localTime(2026, 1, 30, 23, 59),
         {1, Unit::Month},
         localTime(2026, 3, 1, 0, 0)},
        {"31 January + 1 month in a leap year: 1 March",
         localTime(2024, 1, 31, 10, 0),
         {1, Unit::Month},
         localTime(2024, 3, 1, 0, 0)},
        {"29 January + 1 month in a leap year: 29 February",
         localTime(2024, 1, 29, 10, 0),
         {1, Unit::Month},
         localTime(2024, 2, 29, 10, 0) + kTick},
        {"31 March + 1 month: 1 May", localTime(2026, 3, 31, 12, 30), {1, Unit::Month}, localTime(2026, 5, 1, 0, 0)},
        {"15 January + 13 months",
         localTime(2026, 1, 15, 8, 0),
         {13, Unit::Month},
         localTime(2027, 2, 15, 8, 0) + kTick},
        {"31 December + 2 months", localTime(2025, 12, 31, 8, 0), {2, Unit::Month}, localTime(2026, 3, 1, 0, 0)},
        {"29 February + 1 year: 1 March", localTime(2024, 2, 29, 10, 0), {1, Unit::Year}, localTime(2025, 3, 1, 0, 0)},
        {"29 February + 4 years: 29 February",
         localTime(2024, 2, 29, 10, 0),
         {4, Unit::Year},
         localTime(2028, 2, 29, 10, 0) + kTick},
        {"2 years", localTime(2026, 6, 15, 9, 45), {2, Unit::Year}, localTime(2028, 6, 15, 9, 45) + kTick},
        {"30 minutes", localTime(2026, 3, 31, 12, 0), {30, Unit::Minute}, localTime(2026, 3, 31, 12, 30) + kTick},
        {"5 hours across the spring change: exact hours",
         utc(2026, 3, 28, 23, 0),
         {5, Unit::Hour},
         utc(2026, 3, 29, 4, 0) + kTick},
        {"1 day across the spring change: same wall-clock time, 23 hours",
         localTime(2026, 3, 28, 12, 30),
         {1, Unit::Day},
         localTime(2026, 3, 29, 12, 30) + kTick},
        {"1 day across the autumn change: 25 hours",
         localTime(2026, 10, 24, 12, 30),
         {1, Unit::Day},
         localTime(2026, 10, 25, 12, 30) + kTick},
        {"a wall-clock time the spring change skips: the change",
         localTime(2026, 3, 28, 2, 30),
         {1, Unit::Day},
         utc(2026, 3, 29, 1, 0)},
        {"a wall-clock time the autumn change shows twice: the first",
         localTime(2026, 10, 24, 2, 30),
         {1, Unit::Day},
         utc(2026, 10, 25, 0, 30) + kTick},
        {"2 weeks", localTime(2026, 3, 17, 12, 30), {2, Unit::Week}, localTime(2026, 3, 31, 12, 30) + kTick},
        {"3 days over a year's end",
         localTime(2025, 12, 30, 18, 0),
         {3, Unit::Day},
         localTime(2026, 1, 2, 18, 0) + kTick},
        {"the fraction of a second is kept",
         localTime(2026, 5, 5, 5, 5) + std::chrono::milliseconds(250),
         {1, Unit::Week},
         localTime(2026, 5, 12, 5, 5) + std::chrono::milliseconds(250) + kTick},
    };
    for (const auto& c : cases) {
        const auto at = expiresAt(c.age, c.deleted);
        ASSERT_TRUE(at) << c.name;
        EXPECT_EQ(*at, c.expected) << c.name << ": " << localText(*at) << " instead of " << localText(c.expected);
        // Each expected date is also held against the counting-back rule, so a mistake in the
        // table and a mistake in expiresAt cannot hide each other.
        expectAgreesWithCountingBack(c.age, c.deleted, c.name);
    }
}

// Over two years of deletion times, one with a leap day, in two time zones
// with clock changes, every unit agrees with counting back from now.
TEST(ExpiresAt, AgreesWithCountingBackEveryDayOfTwoYears)
{
    for (const char* zone : {"Europe/Berlin", "America/New_York"}) {
        const ScopedEnv tz("TZ", zone);
        // The days run from 1 December 2023 to 30 November 2025: 366 days with 29 February 2024
        // among them, and then 365.
        for (int day = 0; day < 731; ++day) {
            // Midnight and 23:59 lie at the edges of a day. 02:30 lies in the hour that both zones
            // skip in spring and that Berlin repeats in autumn.
            for (const auto& [hour, minute] :
                 {std::pair {0, 0}, std::pair {2, 30}, std::pair {13, 17}, std::pair {23, 59}}) {
                // The day goes far past the end of December and is carried into later months, so
                // day 32 is 1 January 2024.
                const auto deleted = localTime(2023, 12, 1 + day, hour, minute);
                for (const TimeUnit unit : {TimeUnit::Minute, TimeUnit::Hour, TimeUnit::Day, TimeUnit::Week,
                                            TimeUnit::Month, TimeUnit::Year}) {
                    for (const long long count : {1LL, 3LL}) {
                        const ExpiryAge age {count, unit};
                        expectAgreesWithCountingBack(age, deleted,
                                                     std::string(zone) + " " + localText(deleted) + " + " +
                                                         std::to_string(count) + " " + unitTitle(unit));
                        // One disagreement ends the test. The loops make about 70,000 checks, and
                        // a broken rule could otherwise fill the log with the same failure.
                        if (::testing::Test::HasFailure())
                            return;
                    }
                }
            }
        }
    }
}

TEST(ExpiresAt, NeverPastTheClocksRange)
{
    const ScopedEnv zone("TZ", "Europe/Berlin");
    for (const TimeUnit unit :
         {TimeUnit::Minute, TimeUnit::Hour, TimeUnit::Day, TimeUnit::Week, TimeUnit::Month, TimeUnit::Year}) {
        // The latest moment the clock can hold leaves no room for even one minute, so the answer
        // is empty and does not wrap round to a date long past.
        EXPECT_FALSE(expiresAt({1, unit}, Clock::time_point::max())) << unitTitle(unit);
        // Even in minutes this count is more than 4,000 years, far beyond the year 2262 in which
        // the clock ends.
        EXPECT_FALSE(expiresAt({INT_MAX, unit}, localTime(2026, 1, 1, 0, 0))) << unitTitle(unit);
        // A count of 0 would fit the range easily. It gives no moment because an age of nothing is
        // not a usable age, and it must not make every archive expire at once.
        EXPECT_FALSE(expiresAt({0, unit}, localTime(2026, 1, 1, 0, 0))) << unitTitle(unit);
    }
    // The clock ends in April 2262. From 1 January of that year a whole year goes past the end,
    // while the one month of the next check still fits.
    EXPECT_FALSE(expiresAt({1, TimeUnit::Year}, localTime(2262, 1, 1, 0, 0)));
    EXPECT_TRUE(expiresAt({1, TimeUnit::Month}, localTime(2262, 1, 1, 0, 0)));
    // The clock's first moment is very old: it expires after the age.
    const auto oldest = expiresAt({1, TimeUnit::Day}, Clock::time_point::min());
    ASSERT_TRUE(oldest);
    // The clock begins in 1677, so a day later is still well before 1700. A result that had
    // wrapped round would lie in the far future.
    EXPECT_LT(*oldest, localTime(1700, 1, 1, 0, 0));
}

// --- dates beyond the clock's range ---

TEST(ClockTime, DatesBeyondTheRangeAreHeldAtItsEnds)
{
    constexpr std::int64_t k2263 = 9'248'731'200;   // 2263-01-28
    constexpr std::int64_t k2300 = 10'413'792'000;  // 2300-01-01
    constexpr std::int64_t k9999 = 253'402'300'799; // 9999-12-31T23:59:59
    // The clock counts nanoseconds in 64 bits, which reaches about 9,223,372,036 seconds to either
    // side of 1970. The 2263 value is just beyond that and is held at the end, and the 1600 value
    // lies below the other end. 1900 and 2026 are within range and must come through exactly.
    const struct {
        const char* name;
        std::int64_t seconds;
        Clock::time_point expected;
    } cases[] = {
        {"2263", k2263, Clock::time_point::max()},
        {"2300", k2300, Clock::time_point::max()},
        {"9999", k9999, Clock::time_point::max()},
        {"the largest time_t", LLONG_MAX, Clock::time_point::max()},
        {"1600", -11'676'096'000, Clock::time_point::min()},
        {"the smallest time_t", LLONG_MIN, Clock::time_point::min()},
        {"2026", 1'767'225'600, Clock::time_point(std::chrono::seconds(1'767'225'600))},
        {"1900", -2'208'988'800, Clock::time_point(std::chrono::seconds(-2'208'988'800))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockTime(c.seconds), c.expected) << c.name;
        // Nanoseconds added to a time already held at the end must not push it over and make it
        // wrap, so the later time may be equal but not smaller.
        EXPECT_EQ(clockTime(timespec {c.seconds, 999'999'999}) >= clockTime(c.seconds), true) << c.name;
    }
    EXPECT_EQ(nanosecondsSinceEpoch(timespec {k2300, 0}), LLONG_MAX);
    EXPECT_EQ(nanosecondsSinceEpoch(timespec {5, 7}), 5'000'000'007);
    // The moment is half a second before 1970. Cutting toward zero would give second 0, which lies
    // after it, so the rounding has to go down to -1.
    EXPECT_EQ(secondsOf(clockTime(-1, 500'000'000)), -1) << "toward the past";
    // A step over either end gives no value, where clockTime would hold at the end. A caller can
    // therefore tell a real moment from one that does not fit.
    EXPECT_FALSE(movedBy(Clock::time_point::max(), std::chrono::seconds(1)));
    EXPECT_FALSE(movedBy(Clock::time_point::min(), std::chrono::seconds(-1)));
    EXPECT_EQ(movedBy(clockTime(100), std::chrono::seconds(-40)), clockTime(60));
}

namespace {

// A Trash folder with an old archive and archives dated beyond 2262 by their
// trash info or, without one, their modification time.
class FutureDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(files());
        fs::create_directories(mTop / "info");
    }

    fs::path files() const { return mTop / "files"; }

    // This writes one archive of the given size and, when a deletion date is given, the trash info
    // that goes with it. Calling it again for the same name replaces both.
    void archive(const std::string& name, const std::string& deletionDate, std::int64_t mtime, std::size_t bytes)
    {
        writeFile(files() / name, std::string(bytes, 'z'));
        // The first entry is the access time and the second the modification time. They are set
        // after the content, because writing the file would set the modification time to now.
        const timespec times[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (files() / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        // With no trash info there is no recorded date, and the modification time has to serve as
        // the time of trashing.
        if (!deletionDate.empty())
            writeFile(mTop / "info" / (name + ".trashinfo"),
                      "[Trash Info]\nPath=/home/u/" + name + "\nDeletionDate=" + deletionDate + "\n");
    }

    TempDir mTop;
};

struct FutureCase {
    const char* name;
    const char* deletionDate; // "": no trash info, the modification time counts
    std::int64_t mtime;
};

// The first three carry a modification time in 2001, so only their recorded date puts them ahead.
// If the code used the file time instead, they would count as old and the test would fail.
const FutureCase kFuture[] = {
    {"2263.zip", "2263-06-01T12:00:00", 1'000'000'000},
    {"2300.zip", "2300-01-01T00:00:00", 1'000'000'000},
    {"9999.zip", "9999-12-31T23:59:59", 1'000'000'000},
    {"mtime 2263.zip", "", 9'248'731'200},
    {"mtime 2300.zip", "", 10'413'792'000},
    // ext4 holds times up to 2446, so a later one lands there: still ahead.
    {"mtime 9999.7z", "", 253'402'300'799},
};

} // namespace

TEST_F(FutureDates, NeverExpireAndAreNeverRemovedForTheLimit)
{
    privateHome();
    archive("old.zip", "2020-01-01T00:00:00", 1'000'000'000, 100'000);
    for (const FutureCase& c : kFuture)
        archive(c.name, c.deletionDate, c.mtime, 100'000);

    fs::create_directories(mTop / "prefs");
    writeFile(mTop / "prefs" / (std::string(kAppID) + ".json"),
              R"j({"mAutoDeleteCheckbox": true, "mNumberOfComboBox": 30, "mPeriodPopUpButton": "Day(s)"})j");
    Preferences store(mTop / "prefs", kAppID);
    const Settings settings = Settings::read(store);
    // One moment serves for all checks and for the plan, so the results cannot shift while the
    // test runs.
    const auto now = Clock::now();
    // The old archive shows that the 30-day rule is on and works. Without it, the archives below
    // could pass merely because nothing expires at all.
    EXPECT_TRUE(ArchiveExpiry::hasExpired((files() / "old.zip").string(), settings, now));
    for (const FutureCase& c : kFuture) {
        const auto trashed = trashlimit::trashedAt((files() / c.name).string());
        ASSERT_TRUE(trashed) << c.name;
        EXPECT_GT(*trashed, now) << c.name << ": a date ahead stays ahead";
        // These dates are held at the clock's last moment, and 30 days more do not fit, so there
        // is no expiry moment.
        EXPECT_FALSE(settings.expiresAt(*trashed)) << c.name;
        EXPECT_FALSE(ArchiveExpiry::hasExpired((files() / c.name).string(), settings, now)) << c.name;
    }

    // Over the limit on a volume of its own, only the old archive goes.
    if (const auto why = mountPrivately("tmpfs", "tmpfs", files().string()))
        GTEST_SKIP() << "no private mount: " << *why;
    // The new mount is empty and hides the archives written before, so they are written again on
    // it. The info folder lies beside the mount point and is not hidden.
    archive("old.zip", "2020-01-01T00:00:00", 1'000'000'000, 100'000);
    for (const FutureCase& c : kFuture)
        archive(c.name, c.deletionDate, c.mtime, 100'000);
    // Only the plan is made, and nothing is removed. It holds paths as text, so the volume can be
    // unmounted before the checks, which then leave no mount behind when they fail.
    const trashlimit::Plan plan = trashlimit::planFor(files().string(), 1, now);
    unmountPrivately(files().string());
    EXPECT_EQ(plan.archives, std::vector<std::string> {(files() / "old.zip").string()});
    // Removing the old archive is not enough for the limit, and the plan says so instead of taking
    // archives whose dates lie ahead.
    EXPECT_FALSE(plan.fits);
}
