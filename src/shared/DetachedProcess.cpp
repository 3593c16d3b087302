/*
 * Starts a program in a session of its own, with its standard streams on /dev/null. A background
 * thread for each child waits for its end, so the caller gets the process id at once.
 */
#include "DetachedProcess.h"

#include "SpawnSetup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace brellow {

namespace {

void configure(SpawnSetup& setup)
{
    // A new session, and the signal state every child of Brellow starts with.
    setup.resetSignals(POSIX_SPAWN_SETSID);

    // File actions run in the order they are added: standard output must be on /dev/null before it
    // is copied to standard error.
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
}

void reapLater(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait; without the retry the ended child would stay a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

std::optional<DetachedProcess> DetachedProcess::spawn(const std::string& program,
                                                      const std::vector<std::string>& arguments, int& error)
{
    SpawnSetup setup;
    configure(setup);

    std::vector<char*> argv = spawnArgv(program, arguments);

    pid_t pid = -1;
    error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0)
        return std::nullopt;
    reapLater(pid);
    return DetachedProcess{pid};
}

} // namespace brellow
