#pragma once
// Starting a child at background priority: nice 19 and the idle I/O
// scheduling class, set in the child between fork and exec so that the
// calling thread keeps its own priority.

#include <csignal>
#include <sys/types.h>

namespace brellow {

// Signals a child starts with at their default action, whatever the parent
// set, so that a termination request always reaches it.
inline constexpr int kSignalsResetInChild[] = {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD};

// Starts program (an absolute path) with argv and envp, no shell, its standard
// output and error inherited or sent to /dev/null. The child starts with no
// blocked signals and kSignalsResetInChild at their default action. Gives 0
// and the child's id, or the errno of the failed start (ENOENT for a missing
// program, ...), in which case no child is left behind.
int spawnAtBackgroundPriority(pid_t& pid, const char* program, char* const argv[], char* const envp[],
                              bool discardOutput);

} // namespace brellow
