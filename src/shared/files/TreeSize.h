#pragma once
// How much an entry of a Trash folder holds and takes: its whole tree, links
// not followed, file systems mounted inside not entered.

#include <cstdint>
#include <string>

namespace brellow {

struct TreeSize {
    // The bytes of the regular files (st_size), as a listing of the files shows them.
    std::uint64_t apparent = 0;
    // The disk space of every node (allocated blocks), each hard-linked file once.
    std::uint64_t allocated = 0;
};

// Zero for what cannot be read.
TreeSize measureTree(const std::string& path);
// The same for the entry of the open folder holder that path ends in.
TreeSize measureTree(int holder, const std::string& path);

} // namespace brellow
