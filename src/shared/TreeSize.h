#pragma once
// How much an entry of a Trash folder holds and takes: its whole tree, links
// not followed, file systems mounted inside not entered.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

namespace brellow {

// Hands every node of the tree at path (the entry itself first) to visit,
// with its path and its lstat; what cannot be read is passed over.
void walkTree(const std::string& path, const std::function<void(const std::string& path, const struct stat&)>& visit);

struct TreeSize {
    // The bytes of the regular files (st_size), as a listing of the files shows them.
    std::uint64_t apparent = 0;
    // The disk space of every node (allocated blocks), each hard-linked file once.
    std::uint64_t allocated = 0;
};

// Zero for what cannot be read.
TreeSize measureTree(const std::string& path);

} // namespace brellow
