/*
 * Turns inotify events on watched folders into handler calls on the thread that runs the Qt event
 * loop. The constructor opens one non-blocking descriptor and ties a QSocketNotifier to it,
 * watch() adds folders, and readEvents() drains the queue whenever the descriptor becomes
 * readable. mFolders leads from an event's watch descriptor back to the folder's path, and
 * mWatched keeps a path from being added twice.
 */
#include "TrashNotifier.h"

#include "Log.h"
#include "MyExtensions.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace brellow {

TrashNotifier::TrashNotifier(Handler handler)
    : mHandler(std::move(handler))
    , mInotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (!mInotify.valid()) {
        logLine(std::string("Cannot watch the Trash folders: ") + std::strerror(errno));
        return;
    }
    mNotifier = std::make_unique<QSocketNotifier>(mInotify.get(), QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

TrashNotifier::~TrashNotifier() = default;

void TrashNotifier::watch(const std::string& folder)
{
    if (!mInotify.valid() || mWatched.contains(folder))
        return;
    constexpr std::uint32_t kMask =
        IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
    const int watch = ::inotify_add_watch(mInotify.get(), folder.c_str(), kMask);
    if (watch < 0) {
        logLine("Cannot watch " + escapedString(folder) + ": " + std::strerror(errno));
        return;
    }
    mFolders[watch] = folder;
    mWatched.insert(folder);
}

void TrashNotifier::readEvents()
{
    alignas(inotify_event) std::array<char, 16384> buffer {};
    while (true) {
        const ssize_t length = ::read(mInotify.get(), buffer.data(), buffer.size());
        // An emptied queue makes the non-blocking read return -1, which ends the loop instead of
        // stalling the event loop.
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Events vary in length: len counts the name with its null padding, so this lands on
            // the next header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                // The folder went (a volume unmounted): its watch is gone too.
                if (const auto found = mFolders.find(event->wd); found != mFolders.end()) {
                    // mWatched goes first, since found->second dies with the mFolders entry;
                    // afterwards watch() can add the path again.
                    mWatched.erase(found->second);
                    mFolders.erase(found);
                }
                continue;
            }
            const auto found = mFolders.find(event->wd);
            if (found == mFolders.end() || event->len == 0)
                continue;
            mHandler(found->second, event->name, (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0);
        }
    }
}

} // namespace brellow
