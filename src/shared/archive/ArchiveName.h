#pragma once
// The name of an item's archive beside it: "NAME.ext", or "NAME N.ext"
// (N = 1, 2, ...) when the first name is taken. The helper builds these
// names; restoring and the command line's watch recognise an item's archive
// by them.

#include <string>
#include <string_view>

namespace brellow {

// "item.extension" for number 0, "item N.extension" for N above 0; the
// extension without its dot ("zip", "7z").
std::string archiveNameFor(std::string_view item, unsigned number, std::string_view extension);

// True when archiveName is a name archiveNameFor gives for item with the
// archive's own extension (what follows its last dot) and some number.
bool isArchiveNameFor(std::string_view archiveName, std::string_view item);

} // namespace brellow
