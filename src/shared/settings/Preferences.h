#pragma once
// The per-user settings store: one JSON object per domain in
// $XDG_CONFIG_HOME/brellow/<appID>.json, shared by the settings window (the
// only writer) and the helper (a reader). Reads come from an in-memory copy;
// writes stay pending until synchronize() merges them into the file under a
// lock and reloads what other processes have flushed. A file that is not a
// plain file, over 1 MiB, not the user's or writable by others reads as
// damaged; a folder that is not the user's or is writable by others is not
// used at all (the defaults apply, one log line).

#include "Error.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace brellow {

// A stored value. Readers ask for the kind first and never convert kinds;
// anything the file holds that is not a boolean, number or string is Other.
struct PrefValue {
    enum class Kind { Boolean, Number, String, Other };

    Kind kind = Kind::Other;
    bool boolean = false;
    std::int32_t number = 0;
    std::string string;

    static PrefValue fromBool(bool value);
    static PrefValue fromInt(std::int32_t value);
    static PrefValue fromString(std::string value);

    bool isBoolean() const { return kind == Kind::Boolean; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isString() const { return kind == Kind::String; }
    bool operator==(const PrefValue&) const = default;
};

class Preferences {
public:
    // The store of a domain for this process, under the default folder; created
    // on first use and kept for the life of the process.
    static Preferences& forAppID(const std::string& appID);

    // $XDG_CONFIG_HOME/brellow, or ~/.config/brellow; empty when no home
    // folder is known (the defaults apply and nothing is written).
    static std::filesystem::path defaultFolder();

    // A store over an explicit folder (the tests use temporary ones).
    Preferences(std::filesystem::path folder, std::string appID);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The value stored under key, or nothing. Loads the file on first use.
    std::optional<PrefValue> copyAppValue(const std::string& key);
    // Every stored value at one moment: no flush can come between two of them.
    std::map<std::string, PrefValue> copyAllValues();
    // Stores a value in memory and marks the key pending until the next flush.
    void setAppValue(const std::string& key, PrefValue value);
    // Removes a key: pending like a write, so the flush removes it from the file.
    void removeAppValue(const std::string& key);
    // Publishes pending keys and loads what others flushed. False when the
    // file could not be written (nothing pending is lost: it stays pending).
    bool synchronize();
    // Forgets every pending change; the next read loads the file again. For
    // a change that could not be flushed and is given up.
    void discardPending();

    const std::filesystem::path& filePath() const { return mFile; }

private:
    using Values = std::map<std::string, PrefValue>;
    // A pending key with its new value, or nothing when it is to be removed.
    using Changes = std::map<std::string, std::optional<PrefValue>>;

    void loadIfNeeded();
    std::optional<PrefValue> inMemory(const std::string& key) const;
    Changes pendingSnapshot();
    // Takes what was flushed as the in-memory copy; keys changed again while
    // the flush ran stay pending with their newer values.
    void adoptFlushed(Values flushed, const Changes& written);
    // problem: what makes the file or folder unusable ("%1 is not the user's").
    void noteDamage(const std::optional<Error>& problem);
    void noteUnusableFolder(const Error& problem);

    std::filesystem::path mFolder;
    std::filesystem::path mFile;
    std::string mAppID;
    std::mutex mLock;      // guards the in-memory copy and the pending set
    std::mutex mFlushLock; // one flush at a time in this process
    std::atomic<bool> mDamageReported = false;
    std::atomic<bool> mFolderReported = false;
    bool mLoaded = false;
    Values mValues;
    std::set<std::string> mPending;
};

} // namespace brellow
