#pragma once
// The keys of the settings domain. Each repeats the name of the settings
// control that edits it; the secure-removal switch and the three level keys
// are the exceptions the settings window documents.

namespace brellow::keys {

inline constexpr const char* kAutoRun = "mAutoRunCheckbox";
inline constexpr const char* kRunEvery = "mRunEveryComboBox";
inline constexpr const char* kRunPeriod = "mRunPeriodPopUpButton";
inline constexpr const char* kAutoDelete = "mAutoDeleteCheckbox";
inline constexpr const char* kNumberOf = "mNumberOfComboBox";
inline constexpr const char* kPeriod = "mPeriodPopUpButton";
inline constexpr const char* kArchiveFormat = "mArchiveFormatPopUpButton";
inline constexpr const char* kSecureDelete = "mSecureDeleteCheckbox";
inline constexpr const char* k1Random = "m1RandomStored";
inline constexpr const char* k7DoD = "m7DoDStored";
inline constexpr const char* k35Gutmann = "m35GutmannStored";

} // namespace brellow::keys

namespace brellow::keys {

// The size limit of each Trash folder: on or off, and the share of its disk.
inline constexpr const char* kLimit = "mLimitCheckbox";
inline constexpr const char* kLimitPercent = "mLimitPercent";
// Items whose every file is of a compressed type are stored, not compressed again.
inline constexpr const char* kStoreCompressed = "mStoreCompressedCheckbox";
// An archive another program restored from the Trash is unpacked where it landed (default on).
inline constexpr const char* kUnpackRestored = "mUnpackRestoredCheckbox";
// At most this many archivers at once (default: one for each processor).
inline constexpr const char* kArchivers = "mArchivers";
// Timed passes also run while the machine runs on battery (default off).
inline constexpr const char* kCompactOnBattery = "mCompactOnBatteryCheckbox";
// The helper tells the user through the desktop's notifications when it acted (default on).
inline constexpr const char* kNotify = "mNotifyCheckbox";

} // namespace brellow::keys
