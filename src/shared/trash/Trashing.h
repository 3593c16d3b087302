#pragma once
// Moving an item into the Trash by the freedesktop.org Trash rules, the way
// a file manager's "Move to Trash" does: into the Trash of the
// item's own volume (the home Trash when the item lies on the file system of
// the user's data folder), its trash info written first and the item renamed
// in afterwards, so that a crash between the two leaves an info file without
// an item (which every Trash tool ignores) rather than an item whose origin is
// lost. Nothing is ever replaced: a taken name in files/ or info/ gets a free
// one ("notes_1.txt").

#include "Error.h"

#include <ctime>
#include <string>

namespace brellow {

// Moves the item at path (absolute) into its volume's Trash and gives its new
// files/ path. The info records originalPath (absolute; path itself when
// empty) as where the item was trashed from, and now as its deletion date;
// the item's name in files/ is originalPath's last component, or a free
// variant of it. The home Trash's files/ and info/ are made when missing; a
// volume without a Trash folder of the user's is refused, as is an item on
// another file system than its Trash.
Result<std::string> trashItem(const std::string& path, const std::string& originalPath = {},
                              std::time_t now = std::time(nullptr));

// The Path value of a trash info for an absolute path: relative to top when
// the path lies below it (a volume's Trash), else absolute; each byte outside
// the URI's unreserved characters and "/" written as %XX.
std::string trashInfoPath(const std::string& path, const std::string& top = {});

// The index-th name tried for an item called name: name itself, then
// "stem_1.ext", "stem_2.ext", ... (a leading dot is no extension).
std::string trashNameCandidate(const std::string& name, unsigned index);

} // namespace brellow
