#pragma once
// The settings as one typed value: every key of the settings domain read once,
// with its kind, range and default applied in this one place. The helper takes
// one for each pass (and each time it arms its timer) and hands it to the
// parts that need it; the settings window shows the same fields and stores its
// changes through the writers below; removal and `brellow` read it as well.
// So the window can never show one thing while the helper does another.
//
// Keys and stored texts are those of earlier versions: a file they wrote
// reads the same.

#include "ExpiryAge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class Preferences;

enum class ArchiveFormat { Zip, SevenZip };
// "zip" or "7z": the stored title, which is also the archives' extension.
const char* formatName(ArchiveFormat format);

// How many times srm overwrites: 1 pass of random data ("-s"), 7 passes
// ("-m"), or 35 passes (srm's own default, no option).
enum class SecureLevel { OnePass, SevenPasses, ThirtyFivePasses };
// srm's option for a level; nothing for 35 passes.
std::optional<std::string> secureLevelOption(SecureLevel level);

struct Settings {
    // The size limit's share of a disk, in percent.
    static constexpr int kDefaultLimitPercent = 10;
    static constexpr int kMinLimitPercent = 1;
    static constexpr int kMaxLimitPercent = 90;

    // Compaction on a timer (mAutoRunCheckbox, mRunEveryComboBox,
    // mRunPeriodPopUpButton). A count of another kind reads 0; a unit other
    // than minutes or hours reads nothing: no timer either way.
    bool autoRun = false;
    std::int32_t runEvery = 1;
    std::optional<TimeUnit> runPeriod = TimeUnit::Hour;

    // Removal of old archives (mAutoDeleteCheckbox, mNumberOfComboBox,
    // mPeriodPopUpButton): as above, a count of another kind reads 0 and a
    // title that begins with no unit reads nothing; either means no expiry.
    bool autoDelete = false;
    std::int32_t numberOf = 1;
    std::optional<TimeUnit> period = TimeUnit::Month;

    // mArchiveFormatPopUpButton: zip unless "7z" is stored.
    ArchiveFormat archiveFormat = ArchiveFormat::Zip;

    // mSecureDeleteCheckbox, and the level from m1RandomStored, m7DoDStored,
    // m35GutmannStored: seven passes when that is stored true, else one pass
    // when that is, else 35 passes when that is, else one pass.
    bool secureDelete = false;
    SecureLevel secureLevel = SecureLevel::OnePass;

    // mLimitCheckbox, and mLimitPercent: a whole number from 1 to 90 (10 when
    // missing); nothing for another value, which switches the limit off.
    bool limitOn = false;
    std::optional<int> limitPercent = kDefaultLimitPercent;

    // mStoreCompressedCheckbox (default off), mUnpackRestoredCheckbox
    // (default on: only a stored false turns it off).
    bool storeCompressed = false;
    bool unpackRestored = true;

    // mArchivers: at most this many archivers at once; nothing means one for
    // each processor (also for a value that is not a whole number from 1).
    std::optional<std::uint32_t> archivers;

    // mCompactOnBatteryCheckbox (default off): timed passes run on battery
    // too. mNotifyCheckbox (default on: only a stored false turns it off):
    // the helper's desktop notifications.
    bool compactOnBattery = false;
    bool notify = true;

    // What was stored but cannot be used as it is, one log line each, for the
    // helper to log once per pass.
    std::vector<std::string> problems;

    // Every key of the store, read from its in-memory copy (flushed by the
    // caller when it wants what others stored since).
    static Settings read(Preferences& store);
    // The same for the settings domain appID of this process.
    static Settings forAppID(const std::string& appID);

    // Seconds between timed passes: 0 (or below, for a negative count) means
    // no timer.
    double timerSeconds() const;
    // The age past which archives expire; nothing when none does.
    std::optional<ExpiryAge> expiryAge() const;
    // When an archive deleted at deletedAt expires under these settings
    // (see brellow::expiresAt); nothing when it never does.
    std::optional<Clock::time_point> expiresAt(Clock::time_point deletedAt) const;
    // The share of its disk each Trash folder may take; nothing while the
    // limit is off or its share unusable.
    std::optional<int> limit() const;

    // The settings window's changes, each stored as earlier versions stored
    // it and pending until the store is flushed. A switch: one of the boolean
    // keys; a count: mRunEveryComboBox or mNumberOfComboBox; a unit:
    // mRunPeriodPopUpButton or mPeriodPopUpButton, stored by its title.
    static void storeSwitch(Preferences& store, const char* key, bool on);
    static void storeCount(Preferences& store, const char* key, std::int32_t count);
    static void storeUnit(Preferences& store, const char* key, TimeUnit unit);
    static void storeArchiveFormat(Preferences& store, ArchiveFormat format);
    // All three level keys: true for the level chosen, false for the others.
    static void storeSecureLevel(Preferences& store, SecureLevel level);
    // The limit's switch; switched on over a share that cannot be used, the
    // default share is stored with it, so that the limit holds as shown.
    static void storeLimit(Preferences& store, bool on);
    // The share brought into 1..90; gives what was stored.
    static int storeLimitPercent(Preferences& store, std::int32_t percent);
};

} // namespace brellow
