#pragma once
// The archivers of a pass: their command lines, how many run at once, each
// run confined to its work folder, the queue that runs a Trash folder's jobs
// several at a time, and their termination by a cancel (from any thread).

#include "ChildProcess.h"
#include "Installation.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

struct Settings;

class Archivers {
public:
    // archiver packs (7za, or zip); cancelled is the pass's cancel flag.
    Archivers(Archiver archiver, const std::atomic<bool>& cancelled);
    Archivers(const Archivers&) = delete;
    Archivers& operator=(const Archivers&) = delete;

    const Archiver& archiver() const { return mArchiver; }
    // The command line for an entry and its archive. With storeOnly the
    // files are stored as they are, not compressed; with oneThread the
    // archiver uses one processor (when several run at once).
    std::vector<std::string> arguments(const std::string& format, const std::string& archivePath,
                                       const std::string& entryPath, bool storeOnly = false,
                                       bool oneThread = false) const;
    // How many run at once: the processors this process may use, or fewer
    // when the settings say so.
    static unsigned count(const Settings& settings);
    // Runs the archiver, allowed to write only beneath workFolder; nothing
    // when it could not start, a plain status when a cancel came first.
    std::optional<ExitStatus> run(const std::vector<std::string>& arguments, const std::string& workFolder);
    // Runs jobs 0 to jobs-1 (start runs one, on a worker thread), atOnce at a
    // time, and hands each finished one to finished on the caller's thread, in
    // the order they finish; finished returning false hands out no more.
    using Start = std::function<std::optional<ExitStatus>(std::size_t job)>;
    using Finished = std::function<bool(std::size_t job, const std::optional<ExitStatus>& status)>;
    static void runAll(std::size_t jobs, unsigned atOnce, const Start& start, const Finished& finished);
    // Runs tester on the open archive (passed on under its number), allowed
    // to write nowhere; ended by a cancel like an archiver.
    std::optional<ExitStatus> test(const std::string& tester, const std::vector<std::string>& arguments, int archiveFd);
    // Ends every running archiver.
    void terminate();

private:
    std::optional<ExitStatus> runChild(const std::string& program, const std::vector<std::string>& arguments,
                                       const ChildStreams& streams);

    Archiver mArchiver;
    const std::atomic<bool>& mCancelled;
    std::vector<ChildProcess*> mTasks; // the running archivers; guarded by mTaskLock
    std::mutex mTaskLock;
};

} // namespace brellow
