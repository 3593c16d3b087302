#pragma once
// The one reader of the key files Brellow meets (trash info, desktop
// entries): "[Group]" headers and "Key=Value" lines. Blank lines and lines
// beginning with "#" are passed over, a line's surrounding blanks and a
// carriage return before its newline are dropped, and blanks around the key
// and the value do not count. Values stay as written (escapes are the
// caller's).

#include <functional>
#include <string_view>

namespace brellow::keyfile {

using KeyVisitor = std::function<void(std::string_view key, std::string_view value)>;

// Hands each key and value of the named group ("Trash Info" for
// "[Trash Info]") to found, in file order, repeated keys included. True when
// the text has that group.
bool forEachKey(std::string_view text, std::string_view group, const KeyVisitor& found);

} // namespace brellow::keyfile
