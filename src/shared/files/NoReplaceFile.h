#pragma once
// Writing a small file whole under a name that must not replace anything: the
// content goes to a hidden temporary file in the same folder (synced), which
// is then moved to its name only when nothing is there yet. And replacing a
// small file whole, which a reader sees old or new, never half written.

#include "Error.h"

#include <string>
#include <string_view>

namespace brellow {

// Writes content to a fresh hidden temporary file (".brellow-PID-N.tmp") in
// the open folder and gives its name, or the Error naming that file. Nothing
// is left on failure. Synced to storage unless the caller makes it durable
// later (synced false).
Result<std::string> writeTempFile(int folder, const std::string& content, bool synced = true);
// True for the names writeTempFile gives: what an interrupted run may leave.
bool isTempName(std::string_view name);
// True for a file of such a name in the open folder that no writer will
// rename any more: the process named in it is gone and the file was last
// changed a minute ago or more, or it was last changed a day ago or more (the
// id may be another process's by now). A live writer's file is never one.
bool isAbandonedTempFile(int folder, const std::string& name);
// Moves tempName to targetName unless something is there already (the
// Error's code is EEXIST then). The temp file is gone afterwards, whatever
// the outcome.
Result<void> moveIntoPlaceWithoutReplacing(int folder, const std::string& tempName, const std::string& targetName);
// Replaces name in folder (made with mode 0700 when missing) with content:
// written to a temporary file there, renamed over the old file, then the
// folder synced, so that the new file is on storage when it returns. With
// synced false nothing is synced (the caller makes it durable later). On
// failure the old file is left as it was.
Result<void> replaceFile(const std::string& folder, const std::string& name, const std::string& content,
                         bool synced = true);

} // namespace brellow
