#pragma once
// Starting a child at background priority: nice 19 and the idle I/O
// scheduling class, set in the child between fork and exec (posix_spawn has
// no step there) so that the calling thread keeps its own priority. Only the
// helper starts its children so.

#include "ChildProcess.h"

#include <sys/types.h>

namespace brellow {

// Process-wide, off at start: when on, every ChildProcess starts at
// background priority, so that archiving and secure removal never slow the
// user's programs. The calling threads keep their own priority.
void setBackgroundPriority(bool on);

// Starts program (an absolute path) with argv and envp, no shell, its streams
// as given. The child starts with no blocked signals and kSignalsResetInChild
// at their default action. Gives 0 and the child's id, or the errno of the
// failed start (ENOENT for a missing program, ...), in which case no child is
// left behind.
int spawnAtBackgroundPriority(pid_t& pid, const char* program, char* const argv[], char* const envp[],
                              const ChildStreams& streams);

} // namespace brellow
