#pragma once
// What a start of a child is told: its standard streams, the signals it
// starts with at their default action, and the step it runs before its exec.
// ChildProcess, its clone-and-exec start and the detached start share these
// without seeing each other.

#include <csignal>
#include <optional>
#include <string>

namespace brellow {

// Signals a child starts with at their default action, whatever the parent
// set, so that a termination request always reaches it.
inline constexpr int kSignalsResetInChild[] = {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD};

// A child's standard streams. Standard input is always /dev/null: a tool
// that asks a question (a password, "overwrite?") must fail, not wait on the
// user's terminal. Standard output and error are inherited, sent to
// /dev/null, or both sent to output. Also where the child may write.
struct ChildStreams {
    bool discardOutput = false;
    int output = -1; // when >= 0 (and not discarding): receives output and errors
    int passOn = -1; // when >= 0: a descriptor the child keeps open under its number
    // When set: the child is confined (Landlock) so that it can change the
    // file system only beneath this folder (nowhere when empty); it still
    // reads everything. Where confinement is unavailable (see Landlock.h) the
    // child runs unconfined, and the caller must make its input safe.
    std::optional<std::string> writeOnlyBeneath;
};

// A step run in a new child between fork and exec; async-signal-safe calls only.
using InChildStep = void (*)();

} // namespace brellow
