#pragma once
// The cache of folder sizes that some file managers keep in a trash directory
// (`directorysizes` beside files/ and info/): a line per trashed folder,
// "SIZE MTIME NAME", NAME being the folder's name in files/ percent-encoded.
// Whoever removes a folder from files/ drops its line, so that the Trash's
// size they show stays right. Brellow never makes the file, and keeps every
// line it does not drop as it is.

#include <string>
#include <vector>

namespace brellow::directorysizes {

// Drops the lines of the named entries of trashDirectory's files/ from its
// cache: a temporary file is written beside it and renamed over it, the cache
// read once more right before the rename so that a line another program added
// meanwhile is kept. Does nothing when there is no cache or it names none of
// them. Every removal and restore of a Trash item reaches it through
// trashinfo::forgetRemovedItem.
void forget(const std::string& trashDirectory, const std::vector<std::string>& names);

} // namespace brellow::directorysizes
