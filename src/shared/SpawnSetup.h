#pragma once
// What every posix_spawn of Brellow's shares: the attribute and file-action
// objects released on every path, the signal state a child starts with, and
// the argument vector. Internal to the shared core.

#include "ChildProcess.h"

#include <csignal>
#include <spawn.h>
#include <string>
#include <vector>

namespace brellow {

struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child starts with no blocked signals and default dispositions,
    // whatever the spawning thread had, so that a termination request always
    // reaches it. extraFlags adds POSIX_SPAWN_* flags (a new session, ...).
    void resetSignals(short extraFlags = 0)
    {
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : kSignalsResetInChild)
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                                 extraFlags));
    }
};

// program, then the arguments, then the terminating null, for exec. Points
// into the strings given, which must outlive it.
inline std::vector<char*> spawnArgv(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace brellow
