#pragma once
// Reads one files/ folder of a Trash the way the Trash page needs it at any
// size: files/ and info/ are opened once, the folder is listed once, and each
// entry is examined relative to those descriptors (fstatat on files/, openat
// of its trash info in info/), so the kernel never resolves an item's whole
// path. Items come one by one, as the listing gives them; nothing of the
// folder is held but the entry in hand. Plain file system work, for a worker
// thread.

#include "TrashItems.h"
#include "UniqueFd.h"

#include <functional>
#include <memory>
#include <string>

namespace brellow {

class TrashFolderReader {
public:
    explicit TrashFolderReader(std::string filesFolder);
    ~TrashFolderReader();

    // False when files/ cannot be opened (its Trash has gone, say).
    bool readable() const { return mFiles.valid(); }
    const std::string& path() const { return mPath; }

    // Every item in listing order, Brellow's work files left out. False when
    // the folder could not be read to its end (the items read are given).
    // The names are taken in blocks, and each block's items are read by up
    // to readers threads at once (their trash infos are most of the work,
    // and the kernel opens them side by side), then given in order.
    bool forEachItem(const std::function<void(TrashItem&&)>& visit, unsigned readers = 1) const;
    // The threads worth reading with: the processors this process may run
    // on, at most four.
    static unsigned usefulReaders();
    // The entry name of files/ as an item, as TrashItems' readTrashItem reads it.
    TrashItem read(const std::string& name) const;

private:
    // The DeletionDates of one listing, by the local hour they fall in.
    class DeletionDates;

    std::string mPath;
    UniqueFd mFiles;
    UniqueFd mInfo;   // invalid without info/: every item then lacks trash info
    std::unique_ptr<DeletionDates> mDates;
};

} // namespace brellow
