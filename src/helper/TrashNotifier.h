#pragma once
// File system notifications for the helper's main thread: inotify watches on
// folders (a Trash folder's files/ and info/), read through a QSocketNotifier,
// each name that arrives in or leaves a watched folder handed to a callback.

#include "UniqueFd.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class QSocketNotifier;

namespace brellow {

class TrashNotifier {
public:
    // folder: the watched folder as given to watch(); arrived: the name was
    // created or moved in (false: removed or moved out).
    using Handler = std::function<void(const std::string& folder, const std::string& name, bool arrived)>;

    explicit TrashNotifier(Handler handler);
    TrashNotifier(const TrashNotifier&) = delete;
    TrashNotifier& operator=(const TrashNotifier&) = delete;
    ~TrashNotifier();

    // Main thread only. A folder watched already, or one that cannot be
    // watched (gone, not a folder, no more watches), is passed over.
    void watch(const std::string& folder);

private:
    void readEvents();

    Handler mHandler;
    UniqueFd mInotify;
    std::unique_ptr<QSocketNotifier> mNotifier;
    std::map<int, std::string> mFolders; // by watch descriptor
    std::set<std::string> mWatched;
};

} // namespace brellow
