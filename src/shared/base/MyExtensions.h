#pragma once
// Small string and path helpers.

#include "Error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace brellow {

// The text with & < > % @ and the double quote replaced by entities, so that a
// path can be embedded in a log line: each character on its own, so only
// original ampersands are escaped. Control characters (C0, DEL and the C1
// controls U+0080 to U+009F) become "&#N;" (N the character's code in
// decimal) and each byte that is not part of valid UTF-8 "&xHH;" (two
// lower-case hex digits), so a name cannot start a line or drive a terminal
// and the text is valid UTF-8; only the first kEscapedStringLimit bytes are
// kept, followed by "[cut]".
inline constexpr std::size_t kEscapedStringLimit = 1024;
std::string escapedString(const std::string& text);

// The text with only its control characters written "&#N;" and its bytes
// outside valid UTF-8 "&xHH;", as escapedString writes them: for whole log
// lines and whatever the command line prints.
std::string escapedControls(std::string_view text);

// The part of a file name after its last ".", or "" when there is none; a
// name whose only dot leads it (".zip") has no extension.
std::string pathExtension(const std::string& name);

// What follows the last "/" of a path; the whole path when it has none.
std::string lastPathComponent(const std::string& path);
// What precedes the last "/" of a path: "/" for an entry of the root folder,
// "" when the path has no "/".
std::string parentPath(const std::string& path);
// folder + "/" + name, without doubling the slash when folder ends in one
// ("/"); the one way a path is made of a folder and a name.
std::string joinPath(std::string folder, const std::string& name);

// The text with every "%XX" (two hex digits) turned into that byte; a "%"
// that starts no such triple stays as it is. For the percent-escaped paths of
// trash info and file URLs.
std::string percentDecoded(std::string_view text);

// A byte count as file managers show it, in powers of 1000: "340 bytes", "1.2 GB".
std::string sizeText(std::uint64_t bytes);

// The unit sizeText writes a count of 1000 bytes or more in, and the value in
// that unit (shown with one decimal): 999 950 bytes are 1.0 MB, not 1000.0 kB.
struct ScaledSize {
    double value;
    const char* unit; // "kB", "MB", ... "EB"
};
ScaledSize scaledSize(std::uint64_t bytes);

// An archive's name: its extension is exactly "zip" or "7z", with case, so
// "A.ZIP" and "a.zip.txt" are not archives.
bool isArchiveName(const std::string& name);

// Creates every missing folder along path, parent first, each with exactly
// `mode` (whatever the umask). Success when nothing was missing or all were
// created; at the first failure the Error names the folder that could not be
// made there, with its errno, and deeper folders are left untried. Existing
// folders (or links to folders) are left alone; anything else in the way is
// a failure (ENOTDIR).
Result<void> createDirectoriesAtPath(const std::string& path, mode_t mode = 0700);

} // namespace brellow

namespace brellow {

// The reverse of escapedString: the entities, "&#N;" and "&xHH;" it writes
// turned back into their characters and bytes; any other "&" is kept as it is.
std::string unescapedString(const std::string& escaped);

} // namespace brellow
