#pragma once
// Reads one files/ folder of a Trash the way the Trash page needs it at any
// size: TrashFolder reads each item relative to the open files/ and info/
// folders; on top of it this reads the items of a block of names with up to
// four threads and converts the deletion dates once per local hour. Items
// come in listing order, a block at a time. Plain file system work, for a
// worker thread.

#include "TrashItems.h"

#include <functional>
#include <memory>
#include <string>

namespace brellow {

class TrashFolderReader {
public:
    explicit TrashFolderReader(std::string filesFolder);
    ~TrashFolderReader();

    // False when files/ cannot be opened (its Trash has gone, say).
    bool readable() const { return mFolder.readable(); }
    const std::string& path() const { return mFolder.path(); }

    // Every item in listing order, Brellow's work files left out. False when
    // the folder could not be read to its end (the items read are given).
    // The names are taken in blocks, and each block's items are read by up
    // to readers threads at once (their trash infos are most of the work,
    // and the kernel opens them side by side), then given in order.
    bool forEachItem(const std::function<void(TrashItem&&)>& visit, unsigned readers = 1) const;
    // The threads worth reading with: the processors this process may run
    // on, at most four.
    static unsigned usefulReaders();
    // The entry name of files/ as an item, as TrashFolder::read reads it.
    TrashItem read(std::string_view name) const { return mFolder.read(name); }

private:
    // The DeletionDates of one listing, by the local hour they fall in.
    class DeletionDates;

    std::unique_ptr<DeletionDates> mDates;
    TrashFolder mFolder;
};

} // namespace brellow
