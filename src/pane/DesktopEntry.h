#pragma once
// Reading and writing the parts of a desktop entry file that login items need,
// by the freedesktop.org Desktop Entry rules: only the [Desktop Entry] group is read
// (comments and other groups are passed over), string values use the \s \n \t
// \r \\ escapes, and Exec splits into arguments by its quoting rules.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow::desktop {

// The keys of the [Desktop Entry] group, values as written (still escaped).
// Nothing when the text has no such group. The first of repeated keys counts.
std::optional<std::map<std::string, std::string>> parseDesktopEntry(std::string_view text);

// The string-value escapes.
std::string unescapeValue(std::string_view value);
std::string escapeValue(std::string_view value);

// The arguments of an (unescaped) Exec value: double-quoted arguments with
// their \" \` \$ \\ escapes, %% as a literal %, field codes (%f, %U, ...)
// dropped. Nothing when a quote is left open.
std::optional<std::vector<std::string>> splitExec(std::string_view exec);
// One argument written for an Exec value (before escapeValue): double-quoted,
// with " ` $ \ escaped and % doubled, so that splitExec gives it back.
std::string quoteExecArgument(std::string_view argument);

// A boolean value: "true" is true, anything else false.
bool isTrue(const std::map<std::string, std::string>& entry, const std::string& key);

// file:// URL of an absolute path; bytes outside the unreserved set are
// percent-encoded, so any byte string maps to exactly one URL.
std::string fileURLForPath(std::string_view path);
// The path of a file:// URL, or nothing for anything else.
std::optional<std::string> pathForFileURL(std::string_view url);

} // namespace brellow::desktop
