#pragma once
// The entries a pass has packed whose archives wait in the batch's work folder.
// At the batch's commit the archives' data is put on stable storage while they
// are still there, then they are moved into place, and their names and trash
// info are put on stable storage before any original goes: a power cut must
// never leave an archive under its name that does not hold its item, nor an
// original removed and its archive empty. Two syncs per batch instead of
// several per item keep the cost of that low; a pass killed before the
// commit leaves only a work folder, which the next pass clears.

#include "EntrySnapshot.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brellow {

class PassBatch {
public:
    struct Packed {
        std::string entryPath;
        std::string workArchive;
        std::string extension;
        EntrySnapshot before; // the entry as it was when the archiver started
        std::uint64_t archiveSize = 0;
        ino_t archiveInode = 0; // so that a commit that fails takes back only its own file
    };

    // A batch is committed once it holds this many items, or once its first
    // item was packed this long ago, whichever comes first.
    static constexpr std::size_t kMaxItems = 64;
    static constexpr std::chrono::seconds kMaxPacking {2};

    void add(Packed packed);
    bool empty() const { return mPacked.empty(); }
    bool full() const;
    // Hands over the batch's items and starts a new batch.
    std::vector<Packed> take();

    // Puts what lies in the archives' folders (and, for archives in a files/
    // folder, its info folder beside it) on stable storage: one syncfs per
    // file system. Empty when done, else the reason.
    static std::string makeDurable(const std::vector<std::string>& archivePaths);
    // Starts writing a large finished archive out to the disk without waiting,
    // so that the disk works while the next item is packed and the batch's
    // sync finds little left to write. Small archives are left to that sync,
    // which writes them together. Gives the archive's size and inode (both 0
    // when it is not a plain file).
    struct Written {
        std::uint64_t size = 0;
        ino_t inode = 0;
    };
    static Written startWriteOut(const std::string& archivePath);
    static constexpr off_t kWriteOutFrom = 1024 * 1024;

private:
    std::vector<Packed> mPacked;
    std::chrono::steady_clock::time_point mFirstPacked;
};

} // namespace brellow
