#pragma once
// The name a Trash item goes by, packed or not: what a user deleted and looks
// for, not the name of the archive that holds it now.

#include <optional>
#include <string>

namespace brellow {

// The item's own name for an entry archiveName of a Trash folder: for an
// archive Brellow marked as packed from an item (its trash info has
// X-Brellow-OriginalSize), the last component of the info's Path without the
// archive's extension, or without a Path the archive's name less its
// extension and packing number ("notes.txt 2.zip" -> "notes.txt"); for
// anything else (an item not packed, a user's own zip) its own name.
// storedPath is the info's Path with its escapes undone.
std::string trashItemName(const std::string& archiveName, const std::optional<std::string>& storedPath, bool marked);

} // namespace brellow
