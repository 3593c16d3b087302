#pragma once
// Gives back the item, not its archive, when another program (a file manager,
// trash-restore, gio) restores one of the helper's archives from the Trash.
//
// The helper's main thread hands in what the Trash folders' notifications
// say (a name gone from files/ or info/, an archive arrived in files/) and
// when a pass has ended; the work (reading trash info, running the archiver,
// the state file) is done in order on the watcher's own thread, which it
// joins when it goes. An archive whose trash info and file both left the
// Trash is looked for at its info's Path at once, and when nothing stands
// there yet once more after the next pass (or the next start of the helper).
// At the start and after each pass, each Trash folder's listing is compared
// with the record (PackedArchives.h): only an archive not recorded yet has
// its trash info read.

#include "ControlNotifications.h"
#include "PackedArchives.h"
#include "StepGuard.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brellow {

class RestoreWatcher {
public:
    // Asks the main thread to watch these folders (each Trash folder's
    // files/ and info/); called on the watcher's thread.
    using WatchFolders = std::function<void(std::vector<std::string> folders)>;

    RestoreWatcher(NotificationPoster& poster, std::string appID, std::string sevenZip);
    RestoreWatcher(const RestoreWatcher&) = delete;
    RestoreWatcher& operator=(const RestoreWatcher&) = delete;
    ~RestoreWatcher();

    // Finds the Trash folders, has them watched, and settles what was
    // restored while the helper was not running.
    void start(WatchFolders watchFolders);
    // From the notifications: name arrived in or left folder (a files/ or info/).
    void folderChanged(const std::string& folder, const std::string& name, bool arrived);
    // A pass has ended (and written its summary).
    void passEnded();
    // Each unpack is a step a suspend must not cut; once one is announced,
    // an archive waits for the next look. Set before start().
    void setStepGuard(StepGuard& guard) { mStepGuard = &guard; }
    // Before the process ends: the step at work (an unpack) finishes, what
    // is queued is dropped (the next start settles it), the records are
    // written, and the watcher's thread is gone. Not from that thread.
    void stop();

private:
    void enqueue(std::function<void()> work);
    void run(std::stop_token stop);
    bool idle();
    bool stopping() const { return mWorker.get_stop_token().stop_requested(); }

    // The watcher's thread only.
    void changed(const std::string& folder, const std::string& name, bool arrived);
    void left(const std::string& archivePath);
    void rescan();
    void scanFolder(const std::string& folder, bool homeTrash);
    // Takes an archive that arrived or was found into the record: any with
    // X-Brellow-OriginalSize in the home Trash, only this helper's own elsewhere.
    void admit(const std::string& archivePath, bool homeTrash);
    bool inHomeTrash(const std::string& folder) const;
    void retryAwaited();
    // Looks at the archive's target; false when it is to be kept (awaited).
    bool settle(PackedArchive& archive);
    void noteUnpacked(const PackedArchive& archive, const std::string& placed);
    void addToSummary(const std::vector<std::string>& names);
    bool enabled();
    // Synced after a pass or the start; after a burst of notifications only written.
    void save(bool synced);

    NotificationPoster& mPoster;
    std::string mAppID;
    std::string mSevenZip;
    WatchFolders mWatchFolders;
    StepGuard* mStepGuard = &FreeSteps::instance();
    PackedArchiveRecord mArchives;
    std::string mHomeTrash; // its files/ folder; empty when there is none
    // Items unpacked since the last pass ended, for that pass's summary.
    std::vector<std::string> mUnpackedSincePass;
    bool mSaveFailureLogged = false;
    bool mDirty = false; // the records changed since the state file was written

    std::mutex mLock;
    std::condition_variable_any mWake;
    std::deque<std::function<void()>> mQueue;
    std::jthread mWorker; // last: it starts once everything above exists
};

// Hands every report to the bus and tells the watcher when a pass has ended
// (the scheduler's "READY").
class PassEndPoster : public NotificationPoster {
public:
    PassEndPoster(NotificationPoster& bus, RestoreWatcher& watcher) : mBus(bus), mWatcher(watcher) {}
    void post(const std::string& name, const std::string& object) override;

private:
    NotificationPoster& mBus;
    RestoreWatcher& mWatcher;
};

} // namespace brellow
