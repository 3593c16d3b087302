// The floor of a compaction pass, for bench/pass_bench.sh: for every entry of
// a Trash folder, the same archiver and removal command lines as the helper's,
// started with posix_spawn and waited for, and nothing else (no snapshots, no
// trash info, no journal, no sync). With -j N, N archivers at once, each
// with -mmt=1 as the helper gives them when several run.
// Usage: spawn_reference [-j N] ARCHIVER FOLDER   (run it at the priority to compare)

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

pid_t start(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const auto& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

bool succeeded(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run(const std::vector<std::string>& command)
{
    const pid_t pid = start(command);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && succeeded(status);
}

// After an item's archiver: the item goes when it succeeded, else its archive.
void finish(const std::string& item, bool packed)
{
    run({"/bin/rm", "-r", "-f", packed ? item : item + ".zip"});
}

bool isArchive(const std::string& name)
{
    return name.ends_with(".zip") || name.ends_with(".7z");
}

} // namespace

int main(int argc, char** argv)
{
    unsigned at_once = 1;
    if (argc == 5 && std::string(argv[1]) == "-j") {
        at_once = static_cast<unsigned>(std::max(1, std::atoi(argv[2])));
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [-j N] ARCHIVER FOLDER\n", argv[0]);
        return 2;
    }
    const std::string archiver = argv[1];
    const std::string folder = argv[2];
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing))
            names.emplace_back(entry->d_name);
        closedir(listing);
    }
    std::map<pid_t, std::string> running; // archiver -> its item
    const auto waitForOne = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        if (const auto found = running.find(pid); found != running.end()) {
            finish(found->second, succeeded(status));
            running.erase(found);
        }
    };
    for (const auto& name : names) {
        if (name[0] == '.' || isArchive(name))
            continue;
        const std::string item = folder + "/" + name;
        const std::string archive = item + ".zip";
        if (at_once == 1) {
            finish(item, run({archiver, "a", "-tzip", "-mx=9", "-spd", archive, item}));
            continue;
        }
        while (running.size() >= at_once)
            waitForOne();
        const pid_t pid = start({archiver, "a", "-tzip", "-mx=9", "-mmt=1", "-spd", archive, item});
        if (pid > 0)
            running[pid] = item;
        else
            finish(item, false);
    }
    while (!running.empty())
        waitForOne();
    return 0;
}
