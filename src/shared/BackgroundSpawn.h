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

// A child's standard streams. Standard input is always /dev/null: a tool
// that asks a question (a password, "overwrite?") must fail, not wait on the
// user's terminal. Standard output and error are inherited, sent to
// /dev/null, or both sent to output.
struct ChildStreams {
    bool discardOutput = false;
    int output = -1;   // when >= 0 (and not discarding): receives output and errors
    int passOn = -1;   // when >= 0: a descriptor the child keeps open under its number
};

// Starts program (an absolute path) with argv and envp, no shell, its streams
// as given. The child starts with no blocked signals and kSignalsResetInChild
// at their default action. Gives 0 and the child's id, or the errno of the
// failed start (ENOENT for a missing program, ...), in which case no child is
// left behind.
int spawnAtBackgroundPriority(pid_t& pid, const char* program, char* const argv[], char* const envp[],
                              const ChildStreams& streams);

} // namespace brellow
