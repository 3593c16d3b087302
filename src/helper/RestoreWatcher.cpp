#include "RestoreWatcher.h"

#include "AnythingAt.h"
#include "ArchiveInfo.h"
#include "Log.h"
#include "MyExtensions.h"
#include "PassSummary.h"
#include "RestoredArchive.h"
#include "Settings.h"
#include "SettingsKeys.h"
#include "TrashDiscovery.h"
#include "TrashInfo.h"

#include <algorithm>

namespace brellow {

namespace {

// The most names a summary keeps.
constexpr std::size_t kSummaryNames = 100;

std::string itemNameOf(const PackedArchive& archive)
{
    const std::string name = lastPathComponent(archive.target);
    const std::string extension = "." + pathExtension(lastPathComponent(archive.archivePath));
    return name.ends_with(extension) ? name.substr(0, name.size() - extension.size()) : name;
}

} // namespace

RestoreWatcher::RestoreWatcher(NotificationPoster& poster, std::string appID, std::string sevenZip)
    : mPoster(poster)
    , mAppID(std::move(appID))
    , mSevenZip(std::move(sevenZip))
    , mWorker([this](std::stop_token stop) { run(stop); })
{
}

RestoreWatcher::~RestoreWatcher()
{
    mWorker.request_stop();
    mWake.notify_all();
}

void RestoreWatcher::stop()
{
    if (!mWorker.joinable())
        return;
    {
        // Under the lock: the thread either waits already or sees the stop.
        std::lock_guard lock(mLock);
        mWorker.request_stop();
    }
    mWake.notify_all();
    mWorker.join();
    if (mDirty)
        save(true);
}

void RestoreWatcher::start(WatchFolders watchFolders)
{
    enqueue([this, watchFolders = std::move(watchFolders)] {
        mWatchFolders = watchFolders;
        finishInterruptedUnpack();
        mArchives = loadPackedArchives();
        retryAwaited();
        rescan();
    });
}

void RestoreWatcher::folderChanged(const std::string& folder, const std::string& name, bool arrived)
{
    enqueue([this, folder, name, arrived] { changed(folder, name, arrived); });
}

void RestoreWatcher::passEnded()
{
    enqueue([this] {
        retryAwaited();
        rescan();
        addToSummary(mUnpackedSincePass);
        mUnpackedSincePass.clear();
    });
}

void RestoreWatcher::enqueue(std::function<void()> work)
{
    {
        std::lock_guard lock(mLock);
        mQueue.push_back(std::move(work));
    }
    mWake.notify_one();
}

void RestoreWatcher::run(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        std::function<void()> work;
        {
            std::unique_lock lock(mLock);
            if (!mWake.wait(lock, stop, [this] { return !mQueue.empty(); }))
                return;
            work = std::move(mQueue.front());
            mQueue.pop_front();
        }
        work();
        // Once a burst of notifications (a pass's commits or removals) is
        // through, the records are written, not synced: a helper that quits
        // right after a pass still leaves them for its next start.
        if (mDirty && idle())
            save(false);
    }
}

bool RestoreWatcher::idle()
{
    std::lock_guard lock(mLock);
    return mQueue.empty();
}

void RestoreWatcher::changed(const std::string& folder, const std::string& name, bool arrived)
{
    const std::string trashDirectory = parentPath(folder);
    const std::string kind = lastPathComponent(folder);
    if (kind == "files" && arrived) {
        // An archive a pass has just moved in, its trash info written before.
        if (auto archive = describePackedArchive(joinPath(folder, name))) {
            mArchives[archive->archivePath] = std::move(*archive);
            mDirty = true;
        }
    } else if (kind == "files") {
        left(joinPath(folder, name));
    } else if (const auto item = trashinfo::itemNameOfInfo(name); kind == "info" && !arrived && item) {
        left(joinPath(joinPath(trashDirectory, "files"), *item));
    }
}

// Both the archive and its trash info must have gone; whichever goes second
// brings it here.
void RestoreWatcher::left(const std::string& archivePath)
{
    const auto found = mArchives.find(archivePath);
    if (found == mArchives.end() || found->second.awaited)
        return;
    if (anythingAt(archivePath) || trashinfo::infoExists(archivePath))
        return;
    if (settle(found->second))
        mArchives.erase(found);
    mDirty = true;
}

void RestoreWatcher::retryAwaited()
{
    for (auto it = mArchives.begin(); it != mArchives.end();) {
        if (!it->second.awaited) {
            ++it;
            continue;
        }
        if (stopping())
            return;
        // Looked for twice: forgotten whatever it finds, unless a suspend
        // kept the unpack from starting.
        if (settle(it->second))
            it = mArchives.erase(it);
        else
            ++it;
    }
}

// The records of every Trash folder as they are now; one that went without
// its notification being seen (a full queue, a helper that was not running)
// is settled as if it had been.
void RestoreWatcher::rescan()
{
    const std::vector<std::string> trashFolders = findTrashFolders();
    if (mWatchFolders) {
        std::vector<std::string> watched;
        for (const std::string& folder : trashFolders) {
            watched.push_back(folder);
            watched.push_back(trashinfo::infoFolderOf(folder));
        }
        mWatchFolders(std::move(watched));
    }
    PackedArchiveMap now;
    for (const std::string& folder : trashFolders)
        addPackedArchives(folder, now);
    for (auto& [path, archive] : mArchives) {
        if (now.contains(path))
            continue;
        // Half gone (a restore under way) it is kept for the notification to come.
        const bool gone = !anythingAt(path) && !trashinfo::infoExists(path);
        // A stopping helper leaves the rest for its next start.
        if (stopping() || archive.awaited || !gone || !settle(archive))
            now.emplace(path, archive);
    }
    mArchives = std::move(now);
    save(true);
}

bool RestoreWatcher::settle(PackedArchive& archive)
{
    const std::string shown = escapedString(archive.target);
    if (!enabled()) {
        if (looksLikeTheArchive(archive))
            logLine("Left " + shown + " packed: it was restored from the Trash by another program, and " +
                    keys::kUnpackRestored + " is off");
        return true;
    }
    const HeldStep step(*mStepGuard);
    if (!step) {
        // Looked for again after the next pass.
        logLine("A suspend or shutdown is announced: " + shown + " is unpacked later");
        archive.awaited = true;
        return false;
    }
    const RestoredOutcome outcome = unpackRestoredArchive(mSevenZip, archive);
    switch (outcome.kind) {
    case RestoredOutcome::Kind::NotThere:
        if (archive.awaited)
            return true;
        archive.awaited = true;
        return false;
    case RestoredOutcome::Kind::NotTheArchive:
        logLine("Left " + shown + " alone: it is not the archive Brellow packed");
        return true;
    case RestoredOutcome::Kind::Unpacked:
        noteUnpacked(archive, outcome.placed);
        return true;
    case RestoredOutcome::Kind::Failed:
        logLine("Could not unpack " + shown + ", restored from the Trash by another program: " + outcome.reason +
                "; the archive is kept");
        return true;
    }
    return true;
}

void RestoreWatcher::noteUnpacked(const PackedArchive& archive, const std::string& placed)
{
    const std::string name = itemNameOf(archive);
    logLine(unpackedAfterRestoreText(escapedString(name)) + ": " + escapedString(placed));
    if (mUnpackedSincePass.size() < kSummaryNames)
        mUnpackedSincePass.push_back(name);
    addToSummary({name});
    // Last: whoever hears it finds the item and the summary in place.
    mPoster.post(notify::kDInformation, std::string(status::kUnpacked) + " " + escapedString(name));
}

// The last pass's summary lists the items unpacked since the pass before it
// ended; a pass writes its summary afresh, so the names are added again then.
void RestoreWatcher::addToSummary(const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    auto summary = readPassSummary();
    if (!summary)
        return;
    auto& listed = summary->unpackedAfterRestore;
    for (const std::string& name : names) {
        if (listed.size() < kSummaryNames && std::find(listed.begin(), listed.end(), name) == listed.end())
            listed.push_back(name);
    }
    if (!writePassSummary(*summary))
        logLine("Cannot write the last pass's summary " + escapedString(passSummaryPath().string()));
}

bool RestoreWatcher::enabled()
{
    return Settings::forAppID(mAppID).unpackRestored;
}

void RestoreWatcher::save(bool synced)
{
    mDirty = false;
    if (savePackedArchives(mArchives, synced)) {
        mSaveFailureLogged = false;
        return;
    }
    if (!mSaveFailureLogged)
        logLine("Cannot write the list of packed archives in " + escapedString(packedArchivesPath()));
    mSaveFailureLogged = true;
}

void PassEndPoster::post(const std::string& name, const std::string& object)
{
    mBus.post(name, object);
    if (name == notify::kDStatus && object == status::kReady)
        mWatcher.passEnded();
}

} // namespace brellow
