#pragma once
// The recovery from an interrupted pass (a kill, a power cut): the removals
// it had noted are finished, and its leftovers in each Trash folder (work
// folders, files of an interrupted secure removal, trash info without its
// item) are cleared.

#include <chrono>
#include <string>

namespace brellow {

class ItemPacker;
class ReportedRemoval;

class PassRecovery {
public:
    // Trash info younger than this may belong to an item being trashed now.
    static constexpr std::chrono::minutes kOrphanInfoAge {5};

    PassRecovery(ItemPacker& packer, ReportedRemoval& removal);
    PassRecovery(const PassRecovery&) = delete;
    PassRecovery& operator=(const PassRecovery&) = delete;

    // Finishes the removals that an interrupted pass had noted, then drops
    // the note.
    void finishInterruptedRemoval();
    // Clears what an interrupted pass left in a Trash folder: its temporary
    // archives, and trash info whose item is gone (unless written recently).
    void clearLeftovers(const std::string& trashPath);

private:
    ItemPacker& mPacker;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
