#pragma once
// Confining a child with Landlock: it may read and run everything, but create,
// write, rename or remove only beneath one folder. The ruleset is built in the
// parent; the child applies it between fork and exec, so nothing it runs can
// write anywhere else, whatever an archive or a fault makes it try.

#include "UniqueFd.h"

#include <string>

namespace brellow {

// Set to "off" (in the environment of the program that starts the child), it
// turns confinement off: children run unconfined as on a kernel without
// Landlock. For tests that run the same cases both ways.
inline constexpr const char* kConfinementVariable = "BRELLOW_CONFINEMENT";

// The kernel's Landlock ABI version, or 0 when it has none (or refuses it).
// Asked once per process.
int landlockAbi();

// Whether children can be confined: Landlock is there and not turned off.
bool confinementAvailable();

// Logs, once per process, that children run unconfined and why. Nothing when
// they can be confined.
void noteMissingConfinement();

// A ruleset that lets a process write only beneath folder, or nowhere when
// folder is empty. Invalid (errno set) when confinement is unavailable or
// folder cannot be opened.
UniqueFd writeOnlyBeneath(const std::string& folder);

// Confines the calling process by ruleset for good (no new privileges
// either). Async-signal-safe: made for the child between fork and exec.
// 0, or the errno of the failure.
int confineSelf(int ruleset);

} // namespace brellow
