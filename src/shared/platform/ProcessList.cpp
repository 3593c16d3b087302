/*
 * Reads the processes from /proc and picks out the helper. GetBSDProcessList has readRecord fill
 * one record for each folder with a numeric name, and findHelperProcess searches such records for
 * a live process of one user. findRunningHelper joins the two for the calling user; a failed
 * listing is logged and gives -1, the same as no match.
 */
#include "ProcessList.h"

#include "Log.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace brellow {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isProcessId(const char* name)
{
    // An empty name would pass the loop below with no digit checked.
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
    // strncpy adds no NUL when the name fills the count, so the last byte relies on being zero
    // already.
    std::strncpy(record.comm, comm.c_str(), sizeof record.comm - 1);

    std::ifstream statusFile(folder + "/status");
    bool haveUid = false;
    for (std::string line; std::getline(statusFile, line);) {
        if (line.rfind("State:", 0) == 0) {
            // 6 is the length of "State:", so "State:\tS (sleeping)" gives 'S'.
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
    // A process that ends after its comm was read yields no Uid line; its record is dropped and
    // the listing goes on.
    return haveUid;
}

} // namespace

Result<std::vector<ProcessRecord>> GetBSDProcessList()
{
    std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
    if (!proc)
        return Error::fromErrno(QT_TRANSLATE_NOOP("brellow::Error", "cannot read %1"), "/proc");
    std::vector<ProcessRecord> records;
    while (const dirent* entry = ::readdir(proc.get())) {
        if (!isProcessId(entry->d_name))
            continue;
        ProcessRecord record;
        if (readRecord(entry->d_name, record))
            records.push_back(record);
    }
    return records;
}

std::int32_t findHelperProcess(const std::vector<ProcessRecord>& records, uid_t uid)
{
    for (const ProcessRecord& record : records) {
        // An ended process that nobody has reaped yet is no helper.
        if (record.state == 'Z' || record.state == 'X')
            continue;
        // Matches anywhere in the name, so a longer name containing it counts too; the first match
        // in the order of records wins.
        if (record.ruid == uid && std::strstr(record.comm, "brellowd") != nullptr)
            return record.pid;
    }
    return -1;
}

std::int32_t findRunningHelper()
{
    const auto table = GetBSDProcessList();
    if (!table) {
        logLine("Cannot look for a running helper: " + table.error().message());
        return -1;
    }
    // The real user id, as readRecord stores the real one.
    return findHelperProcess(*table, ::getuid());
}

} // namespace brellow
