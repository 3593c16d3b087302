#pragma once
// Writing a small file whole under a name that must not replace anything: the
// content goes to a hidden temporary file in the same folder (synced), which
// is then moved to its name only when nothing is there yet.

#include <string>
#include <string_view>

namespace brellow {

// Writes content to a fresh hidden temporary file (".brellow-PID-N.tmp") in
// the open folder; its name goes to tempName. Nothing is left on failure.
// Synced to storage unless the caller makes it durable later (synced false).
bool writeTempFile(int folder, const std::string& content, std::string& tempName, bool synced = true);
// True for the names writeTempFile gives: what an interrupted run may leave.
bool isTempName(std::string_view name);
// Moves tempName to targetName unless something is there already (errno
// EEXIST). The temp file is gone afterwards, whatever the outcome.
bool moveIntoPlaceWithoutReplacing(int folder, const std::string& tempName, const std::string& targetName);

} // namespace brellow
