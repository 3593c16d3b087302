#pragma once
// The user's home and XDG base folders, worked out the same way by every
// program: HOME when it holds an absolute path, else the password database's
// home; an XDG variable only when it holds an absolute path (a relative value
// is invalid and ignored), else its default below the home. Each gives an
// empty string when no home is known, so that a missing HOME never becomes a
// folder such as "/.cache/brellow" at the top of the file system.

#include <string>
#include <string_view>

namespace brellow::xdg {

// The rule itself, for tests: variable when it is absolute, else underHome
// below home; empty when neither can be had.
std::string folderFrom(const char* variable, const std::string& home, std::string_view underHome);

std::string home();
std::string configHome(); // $XDG_CONFIG_HOME, or ~/.config
std::string cacheHome();  // $XDG_CACHE_HOME, or ~/.cache
std::string dataHome();   // $XDG_DATA_HOME, or ~/.local/share
std::string stateHome();  // $XDG_STATE_HOME, or ~/.local/state
std::string runtimeDir(); // $XDG_RUNTIME_DIR, or empty: it has no default

} // namespace brellow::xdg
