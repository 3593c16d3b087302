#pragma once
// An archive of the helper's that another program restored out of the Trash
// (a file manager, trash-restore): it now stands at its trash info's Path.
// When it is still the very archive the helper packed, the item it holds is
// unpacked beside it as `brellow restore` would put it (never replacing: a
// taken name gives "NAME (restored).EXT"), made durable, and only then is the
// archive removed. Anything else at that path is left alone.

#include "PackedArchives.h"

#include <string>

namespace brellow {

struct RestoredOutcome {
    enum class Kind {
        NotThere,      // nothing stands at the target (yet)
        NotTheArchive, // something else stands there; left alone
        Unpacked,      // the item stands at placed, the archive is gone
        Failed,        // the archive stays; reason says why
    };
    Kind kind = Kind::NotThere;
    std::string placed;
    std::string reason;
};

// True when the file at the archive's target has the size and modification
// time the helper recorded: a cheap first look, before the archiver runs.
bool looksLikeTheArchive(const PackedArchive& archive);

RestoredOutcome unpackRestoredArchive(const std::string& sevenZip, const PackedArchive& archive);

// An unpack that the helper did not live to finish (a kill, a power cut) is
// noted in the state file "unpacking" from just before its item moves into
// place until its archive is gone. At start-up: an item that arrived has its
// archive removed (never unpacked a second time); one that did not leaves
// the archive for the next unpack, and the work folder goes either way.
void finishInterruptedUnpack();

} // namespace brellow
