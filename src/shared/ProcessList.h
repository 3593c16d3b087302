#pragma once
// A snapshot of the machine's process table, read from /proc: for each process
// its command name (as the kernel keeps it, at most 15 characters), real user
// id, process id and run state.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace brellow {

struct ProcessRecord {
    char comm[16] = {};  // NUL-terminated command name
    uid_t ruid = 0;
    pid_t pid = 0;
    char state = '?';    // the state letter of /proc/PID/stat (R, S, Z, X, ...)
};

// Fills *procList with a block of *procCount records that the caller releases
// with free(). Gives 0, or an errno value with *procList null and *procCount 0.
// procList and procCount must not be null and *procList must be null on entry.
int GetBSDProcessList(ProcessRecord** procList, std::size_t* procCount);

// The process id of the first record in table order whose command name
// contains "brellowd", whose real user id is uid and which has not ended
// (state Z or X); -1 when there is none.
std::int32_t findHelperProcess(const ProcessRecord* records, std::size_t count, uid_t uid);

// The helper of this user in the current process table, or -1.
std::int32_t findRunningHelper();

} // namespace brellow
