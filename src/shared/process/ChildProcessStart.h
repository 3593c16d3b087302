#pragma once
// How ChildProcess starts a child: clone and exec with the steps that must
// run in between (posix_spawn has no place for them). Internal to the shared
// core.

#include "ChildStreams.h"

#include <sys/types.h>

namespace brellow {

// Starts program (an absolute path) with argv and envp, no shell. In the
// child, before exec: default signal dispositions and an empty signal mask;
// death with this process (SIGKILL when the thread that starts it ends); the
// streams as given; step (when not null; async-signal-safe calls only); and,
// when ruleset >= 0, the Landlock confinement it holds. Gives 0 and the
// child's id, or the errno of the failed start, in which case no child is
// left behind.
int startChild(pid_t& pid, const char* program, char* const argv[], char* const envp[], const ChildStreams& streams,
               int ruleset, InChildStep step);

} // namespace brellow
