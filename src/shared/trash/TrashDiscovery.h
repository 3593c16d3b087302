#pragma once
// Discovery of the current user's Trash folders and of the archives in them,
// rebuilt from the file system on every call; the lists belong to the caller.

#include <optional>
#include <string>
#include <vector>

namespace brellow {

// The home Trash, then the Trash folder of every mounted local volume
// (removable media included), each once, at its first place.
std::vector<std::string> findTrashFolders();

// The archives lying directly in those folders, folder by folder in listing order.
std::vector<std::string> findAllCompactedTrash();

} // namespace brellow
