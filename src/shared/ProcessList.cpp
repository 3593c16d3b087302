#include "ProcessList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A broken caller contract: name the place and the expression, then abort.
#define PROCESS_LIST_ASSERT(expression)                                                                  \
    do {                                                                                                 \
        if (!(expression)) {                                                                             \
            std::fprintf(stderr, "%s:%u: failed assertion `%s'\n", __FILE__, unsigned(__LINE__), #expression); \
            std::fflush(stderr);                                                                         \
            std::abort();                                                                                \
        }                                                                                                \
    } while (false)

namespace brellow {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isProcessId(const char* name)
{
    // An empty name would otherwise pass the loop and count as an id; "1234" passes, "self" does
    // not.
    if (!*name)
        return false;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// One process's record; false when it vanished while being read.
bool readRecord(const std::string& pidText, ProcessRecord& record)
{
    const std::string folder = "/proc/" + pidText;
    std::ifstream commFile(folder + "/comm");
    std::string comm;
    if (!std::getline(commFile, comm))
        return false;
    // Leaves the last byte untouched, so for a long name the closing zero that strstr() needs must
    // already be in the record.
    std::strncpy(record.comm, comm.c_str(), sizeof record.comm - 1);

    std::ifstream statusFile(folder + "/status");
    bool haveUid = false;
    for (std::string line; std::getline(statusFile, line);) {
        if (line.rfind("State:", 0) == 0) {
            // Position 6 is just past "State:", so "State: S (sleeping)" gives S.
            const auto letter = line.find_first_not_of(" \t", 6);
            if (letter != std::string::npos)
                record.state = line[letter];
        } else if (line.rfind("Uid:", 0) == 0) {
            // Real, effective, saved and file-system ids: the first is the real one.
            record.ruid = static_cast<uid_t>(std::strtoul(line.c_str() + 4, nullptr, 10));
            haveUid = true;
        }
    }
    record.pid = static_cast<pid_t>(std::strtol(pidText.c_str(), nullptr, 10));
    return haveUid;
}

int readTable(std::vector<ProcessRecord>& records)
{
    std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
    if (!proc)
        return errno;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!isProcessId(entry->d_name))
            continue;
        ProcessRecord record;
        if (readRecord(entry->d_name, record))
            records.push_back(record);
    }
    return 0;
}

} // namespace

int GetBSDProcessList(ProcessRecord** procList, std::size_t* procCount)
{
    PROCESS_LIST_ASSERT(procList != NULL);
    PROCESS_LIST_ASSERT(*procList == NULL);
    PROCESS_LIST_ASSERT(procCount != NULL);
    *procCount = 0;

    std::vector<ProcessRecord> records;
    int err = readTable(records);
    if (err == 0) {
        // A block of at least one record, so that an empty table still gives a
        // non-null list on success.
        const std::size_t bytes = std::max<std::size_t>(records.size(), 1) * sizeof(ProcessRecord);
        auto* block = static_cast<ProcessRecord*>(std::malloc(bytes));
        if (!block) {
            err = ENOMEM;
        } else {
            std::copy(records.begin(), records.end(), block);
            *procList = block;
            *procCount = records.size();
        }
    }
    PROCESS_LIST_ASSERT((err == 0) == (*procList != NULL));
    return err;
}

std::int32_t findHelperProcess(const ProcessRecord* records, std::size_t count, uid_t uid)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ProcessRecord& record = records[i];
        // An ended process that nobody has reaped yet is no helper.
        if (record.state == 'Z' || record.state == 'X')
            continue;
        if (record.ruid == uid && std::strstr(record.comm, "brellowd") != nullptr)
            return record.pid;
    }
    return -1;
}

std::int32_t findRunningHelper()
{
    ProcessRecord* list = nullptr;
    std::size_t count = 0;
    // A table that cannot be read counts as no helper running.
    GetBSDProcessList(&list, &count);
    const std::int32_t pid = findHelperProcess(list, count, ::getuid());
    std::free(list);
    return pid;
}

} // namespace brellow
