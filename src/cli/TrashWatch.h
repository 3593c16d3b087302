#pragma once
// Follows a compaction pass from outside the helper: the helper reports only
// its state, so what it packed is read from the Trash folders themselves. The
// watch remembers the entries present when it was made; each update() tells
// which of them have gone since, and how.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace brellow::cli {

struct TrashChange {
    enum class Kind {
        Packed,  // the item is gone and an archive named after it appeared
        Expired, // an archive that was there is gone
        Gone,    // the item is gone without an archive of its own
    };
    Kind kind;
    std::string path;    // the item or archive that went
    std::string archive; // for Packed: the new archive's path
    std::string name;    // the item's own name (its trash info's), else the entry's
};

class TrashWatch {
public:
    explicit TrashWatch(std::vector<std::string> trashFolders);

    // The items (not archives, not hidden) that were there at the start.
    std::size_t itemCount() const { return mItemCount; }
    // The changes since the last call, folder by folder: archives in name
    // order, then the items packed in the order their archives were
    // finished (their modification times), then the items gone without an
    // archive in the order of the folder's listing.
    std::vector<TrashChange> update();
    // The items of the start still there at the last update, by path.
    std::vector<std::string> itemsLeft() const;

private:
    struct Folder {
        std::string path;
        std::set<std::string> items;                 // still waiting
        std::vector<std::string> listed;             // the items in listing order
        std::map<std::string, std::string> ownNames; // entry name -> the item's own name
        std::set<std::string> archives;              // there at the start, not yet gone
        std::set<std::string> claimed;               // new archives already matched to an item
    };
    std::vector<Folder> mFolders;
    std::size_t mItemCount = 0;
};

} // namespace brellow::cli
