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
struct Settings;

class PassRecovery {
public:
    // Trash info younger than this may belong to an item being trashed now.
    static constexpr std::chrono::minutes kOrphanInfoAge {5};

    PassRecovery(ItemPacker& packer, ReportedRemoval& removal);
    PassRecovery(const PassRecovery&) = delete;
    PassRecovery& operator=(const PassRecovery&) = delete;

    // Finishes the removals that an interrupted pass had noted, as the
    // pass's settings say, then drops the note.
    void finishInterruptedRemoval(const Settings& settings);
    // Clears what an interrupted pass left in a Trash folder: its temporary
    // archives, the files of a secure removal (removed as the settings say),
    // and trash info whose item is gone (unless written recently).
    void clearLeftovers(const std::string& trashPath, const Settings& settings);

private:
    ItemPacker& mPacker;
    ReportedRemoval& mRemoval;
};

} // namespace brellow
