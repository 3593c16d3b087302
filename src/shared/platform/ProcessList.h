#pragma once
// A snapshot of the machine's process table, read from /proc: for each process
// its command name (as the kernel keeps it, at most 15 characters), real user
// id, process id and run state.

#include "Error.h"

#include <cstdint>
#include <sys/types.h>
#include <vector>

namespace brellow {

struct ProcessRecord {
    char comm[16] = {}; // NUL-terminated command name
    uid_t ruid = 0;
    pid_t pid = 0;
    char state = '?'; // the state letter of /proc/PID/stat (R, S, Z, X, ...)
};

// Every process of the table that could be read whole (one that ends while
// it is read is left out), or the Error that kept /proc from being read.
Result<std::vector<ProcessRecord>> GetBSDProcessList();

// The process id of the first record in table order whose command name
// contains "brellowd", whose real user id is uid and which has not ended
// (state Z or X); -1 when there is none.
std::int32_t findHelperProcess(const std::vector<ProcessRecord>& records, uid_t uid);

// The helper of this user in the current process table, or -1. A table that
// cannot be read counts as no helper running (and is logged).
std::int32_t findRunningHelper();

} // namespace brellow
