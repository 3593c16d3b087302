#pragma once
// The user's login items over XDG Autostart: the desktop entries (*.desktop)
// in $XDG_CONFIG_HOME/autostart, in byte order of their file names, leaving
// out entries marked Hidden=true (deleted, in XDG terms). An item's URL is the
// file:// URL of the program its Exec line starts; its hidden flag ("start
// without showing windows") is the entry's X-Brellow-Hidden key.
//
// A failure is an Error whose code() is the errno named below; it reads in
// English for the log and in the user's language on screen.

#include "Error.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brellow {

struct LoginItem {
    std::string URL; // "" when the entry names no absolute program
    bool Hidden = false;
};

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; empty when no home
// folder is known.
std::filesystem::path autostartFolder();

// Copies the list of login items; a missing folder is an empty list.
Result<void> LIAECopyLoginItems(std::vector<LoginItem>& items);
// Adds the program named by a file URL at the end of the list: a new entry
// brellow-launcher.desktop (brellow-launcher-2.desktop, ... when taken),
// written whole and moved into place without replacing anything. ENOENT when
// the program does not exist (or no home folder is known); EILSEQ when its
// path is not UTF-8 and so cannot be written into a desktop entry.
Result<void> LIAEAddURLAtEnd(const std::string& url, bool hidden);
// Removes the item at a 0-based index of the list (deletes its entry file),
// only when that entry, read again just before, starts the program of
// expectedURL; EINVAL for an index past the list; ESTALE, removing nothing,
// when another entry took the position.
Result<void> LIAERemove(int itemIndex, const std::string& expectedURL);

} // namespace brellow
