#pragma once

#include "Options.h"
#include "Random.h"

#include <sys/stat.h>

#include <string>

namespace brellow::srm {

// Removes named paths, overwriting regular files first (a file with other hard
// links is only unlinked). Fifos, sockets and devices are refused and never
// opened. Every lookup is made relative to an open folder without following
// symbolic links, so nothing outside a named path is ever written or removed.
// Failures are reported on stderr as "srm: PATH: reason".
class Remover {
public:
    explicit Remover(const Options& options) : options_(options) {}

    // True when the path no longer exists afterwards.
    bool removeNamed(const std::string& path);

private:
    bool removeEntry(int dirFd, const std::string& name, const std::string& shown, const struct stat& st,
                     dev_t parentDevice);
    bool removeFile(int dirFd, const std::string& name, const std::string& shown, const struct stat& st);
    bool overwriteEntry(int dirFd, const std::string& name, const std::string& shown, const struct stat& st);
    bool removeTree(int dirFd, const std::string& name, const std::string& shown, const struct stat& st,
                    dev_t parentDevice);
    bool removeChildren(int folderFd, const std::string& shown, dev_t device);
    bool unlinkEntry(int dirFd, const std::string& name, const std::string& shown, int flags);
    std::string hideName(int dirFd, const std::string& name, int& error);

    bool fail(const std::string& shown, const std::string& reason);
    bool failErrno(const std::string& shown, int error);
    void reportRemoved(const std::string& shown);

    const Options& options_;
    FastRandom random_;
};

} // namespace brellow::srm
