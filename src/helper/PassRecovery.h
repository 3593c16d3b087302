#pragma once
// The recovery from an interrupted pass (a kill, a power cut): the removals
// it had noted are finished, and its leftovers in each Trash folder (work
// folders, files of an interrupted secure removal, trash info without its
// item) are cleared.

#include "RemovalJournal.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace brellow {

class ItemPacker;
class ReportedRemoval;
struct Settings;

class PassRecovery {
public:
    // Trash info younger than this may belong to an item being trashed now.
    static constexpr std::chrono::minutes kOrphanInfoAge {5};

    PassRecovery(ItemPacker& packer, ReportedRemoval& removal);
    PassRecovery(const PassRecovery&) = delete;
    PassRecovery& operator=(const PassRecovery&) = delete;

    // Finishes what an interrupted batch commit had noted, as the pass's
    // settings say: an item beside its own archive that reads whole is
    // removed, an archive that does not read whole (or never took its name)
    // is taken back with its info and the item kept, an info left without
    // its item is removed. Then drops the note, or keeps what is still left.
    void finishInterruptedRemoval(const Settings& settings);
    // Clears what an interrupted pass left in a Trash folder: an archive
    // beside its own item that does not read whole, its temporary archives,
    // the files of a secure removal (removed as the settings say), and trash
    // info whose item is gone (unless written recently).
    void clearLeftovers(const std::string& trashPath, const Settings& settings);

private:
    // False when the removal must stay noted: the item is gone but its info
    // could not be removed, or its archive could not be tested.
    bool finishNoted(const removaljournal::Removal& removal, const Settings& settings);
    // Whether the archive has the size noted (when noted) and the archiver's
    // test reads it without an error; Unknown when it cannot be opened or the
    // test was ended (a cancel), so that nothing is removed on a guess.
    enum class Reading { Whole, Broken, Unknown };
    Reading readArchive(const std::string& archivePath, std::uint64_t notedSize) const;
    // Removes an archive of the item that does not read whole, with its info.
    void takeBackBroken(const std::string& archivePath, const std::string& entryPath);
    // Whether the archive beside an item was packed from it: its info has the
    // item's Path plus the archive's extension, the item's DeletionDate, and
    // the item's size as X-Brellow-OriginalSize.
    static bool isOwnArchive(const std::string& itemPath, const std::string& archivePath);
    // Removes, with its info, the first archive of an item in the folder
    // (names sorted) that is its own and does not read whole.
    void removeBrokenArchives(const std::string& trashPath, const std::vector<std::string>& names);

    ItemPacker& mPacker;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
