#pragma once
// Getting items back out of the archives of a Trash folder, without ever
// changing or replacing anything that exists at the destination.
//
// Restore puts the item an archive holds back where it was trashed from (the
// archive's trash info Path without the suffix packing appended). Extract puts
// every top-level entry of an archive into a folder of the user's choice. Both
// unpack into a hidden work folder on the destination's file system and move
// each entry into place with RENAME_NOREPLACE, giving a taken name a free one
// ("notes (restored).txt", "notes (extracted).txt", "… 2", …). The archive and
// its trash info are removed only once everything arrived; on any failure the
// archive and its info stay and nothing half-unpacked is left behind.

#include "Error.h"

#include <optional>
#include <string>
#include <vector>

namespace brellow {

class Removal;

// How one restore or extract ended.
struct ArchiveOutcome {
    // Everything arrived and the archive with its trash info was removed.
    bool ok = false;
    // Where each top-level entry now lies (for a restore: the one item), also
    // when ok is false because only the archive's removal failed afterwards.
    std::vector<std::string> placed;
    // Why not; nothing when ok.
    std::optional<Error> error;

    // Why not in English, for the log; empty when ok.
    std::string reason() const { return error ? error->message() : std::string(); }
};

// How a restore ended, and where the item was to go once that was known:
// an item placed elsewhere found that name taken.
struct RestoreOutcome : ArchiveOutcome {
    std::string wanted;
};

// Where an item of a Trash folder goes back to by the Path its trash info
// stores (storedPath, as stored): the absolute path; or why it names no place
// (nothing usable, or a volume's relative Path climbing above the volume's
// top folder). The one rule for every restore.
Result<std::string> restorePlace(const std::string& itemPath, const std::string& storedPath);

// Restores archivePath (an archive lying directly in a Trash folder's files/)
// to its original place. sevenZip is the archiver's absolute path.
RestoreOutcome restoreArchive(const Removal& removal, const std::string& sevenZip, const std::string& archivePath);

// Extracts every entry of archivePath into destination (an existing folder),
// then removes the archive plainly or securely as the settings say.
ArchiveOutcome extractArchiveInto(const Removal& removal, const std::string& sevenZip, const std::string& archivePath,
                                  const std::string& destination);

// Moves an item that is not packed back to where its trash info says it came
// from, making missing folders on the way and never replacing anything: a
// taken name gets a free one ("notes (restored).txt"). Its trash info goes
// once it has moved. Across file systems nothing is moved.
RestoreOutcome restoreTrashItem(const std::string& itemPath);

// Puts an item back where it was trashed from: a packed item (any archive)
// out of its archive with sevenZip, any other item moved back.
RestoreOutcome restoreItem(const Removal& removal, const std::optional<std::string>& sevenZip,
                           const std::string& itemPath);

// How an item is to be removed: as the settings say, always plainly, or
// always by overwriting.
enum class RemovalKind { AsSettings, Plain, Secure };

// Removes one item of a Trash folder, with its trash info; when it is still
// there, why (a mount point it is or holds, the tool that could not start or
// failed). The window's Delete and Empty Trash and `brellow rm` and `empty`
// remove through this.
ArchiveOutcome removeTrashItem(const Removal& removal, RemovalKind kind, const std::string& itemPath);

} // namespace brellow
