#pragma once
// The helper's scheduler: a one-shot timer armed from the settings, compaction
// passes on detached worker threads (one working at a time), cancel and quit
// requests. A pass packs every entry of each Trash folder into an archive and
// expires old archives.

#include "ChildProcess.h"
#include "RunLoop.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class NotificationPoster;
class RunLoop;
class SharedUtilities;

// What a worker thread is handed: its own copy of the Trash folder list.
struct PassRequest {
    std::vector<std::string> trashPaths;
};

class Compressor {
public:
    using Clock = std::chrono::system_clock;

    // Wires the singleton to the main loop and the notification centre; call
    // once on the main thread before sharedComprssor().
    static void setPlatform(RunLoop& runLoop, NotificationPoster& poster);
    // The singleton, constructed on first use (main thread only).
    static Compressor& sharedComprssor();

    static bool compressInProgress();
    static void setCompressInProgress(bool value);
    static bool shouldQuitWhenDone();
    static void setShouldQuitWhenDone(bool value);

    // A scheduler of its own, for the tests: the archiver is looked up in
    // programFolder, the settings domain chosen by the marker there.
    Compressor(RunLoop& runLoop, NotificationPoster& poster, const std::string& programFolder);
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    bool removeInProgress() const { return mRemovingItems.load(); }

    void startTimer();
    void restartTimer();
    double getTimerSeconds();
    void HandleTimer(RunLoop::TimerId timer);
    void compactNow();
    void userDidCancel();
    void quitWhenDone();
    void HandleCompressThread(PassRequest request);

    // The work of one Trash folder.
    void compressThisTrash(const std::string& trashPath);
    std::optional<std::string> uniqueFilename(const std::string& entryName, const std::string& folderPath,
                                              const std::string& extension);
    std::optional<Clock::time_point> getRemovalDate();
    // The same, counted back from a given moment.
    std::optional<Clock::time_point> getRemovalDate(Clock::time_point now);
    void removeArchive(const std::string& archivePath, std::optional<Clock::time_point> forDate);

    // The archiver command line for an entry and its archive.
    std::vector<std::string> archiverArguments(const std::string& format, const std::string& archivePath,
                                               const std::string& entryPath) const;

    const std::string& pathTo7zip() const { return mPathTo7zip; }
    const std::string& appID() const { return mAppID; }
    double currentTimerValue();
    bool timerArmed();

private:
    void startPass(PassRequest request);
    void removeReportingProgress(const std::string& path);
    void packEntry(const std::string& folder, const std::string& entryName, const std::string& format);

    NotificationPoster& mNC;
    std::vector<std::string> mTrashPaths;
    std::string mPathTo7zip;
    RunLoop& mRunLoop;
    std::optional<RunLoop::TimerId> mTimer;
    double mCurrentTimerValue = -1.0;
    std::string mAppID;  // before mSharedUtilities, which is obtained for it
    SharedUtilities& mSharedUtilities;
    std::atomic<bool> mUserDidCancel{false};
    std::atomic<bool> mRemovingItems{false};
    ChildProcess* mTask = nullptr;  // the running archiver; guarded by mTaskLock

    std::recursive_mutex mTimerLock;
    std::recursive_mutex mTaskLock;
};

} // namespace brellow
