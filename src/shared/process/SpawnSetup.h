#pragma once
// What every start of a child of Brellow's shares: the argument vector, the
// signal state the child starts with, and reaping a child that ended before
// its exec. Internal to the shared core.

#include "ChildStreams.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

namespace brellow {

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

// In a new child before its exec (async-signal-safe): the signals of
// kSignalsResetInChild back at their default action, whatever the parent set.
inline void restoreDefaultSignalActions()
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal : kSignalsResetInChild)
        ::sigaction(signal, &defaultAction, nullptr);
}

// Reaps a child that has ended or is about to, going on after interruptions.
inline void reapChild(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

} // namespace brellow
