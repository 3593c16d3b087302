// The floor of a compaction pass, for bench/pass_bench.sh: for every entry of
// a Trash folder, the same archiver and removal command lines as the helper's,
// started with posix_spawn and waited for, and nothing else (no snapshots, no
// trash info, no journal, no sync).
// Usage: spawn_reference ARCHIVER FOLDER   (run it at the priority to compare)

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool run(const std::vector<std::string>& command)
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
    int status = 0;
    return error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isArchive(const std::string& name)
{
    return name.ends_with(".zip") || name.ends_with(".7z");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ARCHIVER FOLDER\n", argv[0]);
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
    for (const auto& name : names) {
        if (name[0] == '.' || isArchive(name))
            continue;
        const std::string item = folder + "/" + name;
        const std::string archive = item + ".zip";
        if (run({archiver, "a", "-tzip", "-mx=9", "-spd", archive, item}))
            run({"/bin/rm", "-r", "-f", item});
        else
            run({"/bin/rm", "-r", "-f", archive});
    }
    return 0;
}
