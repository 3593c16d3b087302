#include "Archivers.h"

#include "ItemPackerQueue.h"
#include "Log.h"
#include "Settings.h"

#include <sched.h>

#include <algorithm>

namespace brellow {

Archivers::Archivers(Archiver archiver, const std::atomic<bool>& cancelled)
    : mArchiver(std::move(archiver))
    , mCancelled(cancelled)
{
}

std::vector<std::string> Archivers::arguments(const std::string& format, const std::string& archivePath,
                                              const std::string& entryPath, bool storeOnly, bool oneThread) const
{
    // zip follows links unless told -y: a trashed link to a folder would pull
    // the whole target into the Trash.
    if (mArchiver.kind == Archiver::Kind::Zip && storeOnly)
        return {"-0", "-r", "-y", archivePath, entryPath};
    if (mArchiver.kind == Archiver::Kind::Zip)
        return {"-r", "-y", archivePath, entryPath};

    // Level 0 stores (zip) or copies (7z) the files as they are.
    std::vector<std::string> arguments {"a", "-t" + format, storeOnly ? "-mx=0" : "-mx=9"};
    if (format == "7z" && !storeOnly)
        arguments.insert(arguments.end(), {"-m0=lzma", "-mfb=64", "-md=32m"});
    if (oneThread)
        arguments.push_back("-mmt=1");
    // -spd: names are names, never wildcards ("w*" must not take in its neighbours).
    arguments.insert(arguments.end(), {"-spd", archivePath, entryPath});
    return arguments;
}

unsigned Archivers::count(const Settings& settings)
{
    cpu_set_t processors;
    CPU_ZERO(&processors);
    unsigned count =
        ::sched_getaffinity(0, sizeof processors, &processors) == 0 ? static_cast<unsigned>(CPU_COUNT(&processors)) : 1;
    count = std::max(count, 1u);
    return settings.archivers ? std::min<unsigned>(*settings.archivers, count) : count;
}

std::optional<ExitStatus> Archivers::run(const std::vector<std::string>& arguments, const std::string& workFolder)
{
    // Confined, the archiver reads the item but writes only its work folder.
    ChildStreams streams;
    streams.discardOutput = true;
    streams.writeOnlyBeneath = workFolder;
    return runChild(mArchiver.path, arguments, streams);
}

std::optional<ExitStatus> Archivers::test(const std::string& tester, const std::vector<std::string>& arguments,
                                          int archiveFd)
{
    ChildStreams streams;
    streams.discardOutput = true;
    streams.passOn = archiveFd;
    streams.writeOnlyBeneath = std::string();
    return runChild(tester, arguments, streams);
}

std::optional<ExitStatus> Archivers::runChild(const std::string& program, const std::vector<std::string>& arguments,
                                              const ChildStreams& streams)
{
    // Started under the child lock, so a cancel that comes meanwhile finds
    // the child and ends it.
    std::unique_lock taskLock(mTaskLock);
    if (mCancelled.load())
        return ExitStatus {};
    auto child = ChildProcess::spawn(program, arguments, streams);
    if (child)
        mTasks.push_back(&*child);
    taskLock.unlock();
    if (!child) {
        logLine("Could not start the archiver " + program + ": " + errnoText(child.error().code()));
        return std::nullopt;
    }

    // The child stays unreaped until it leaves mTasks: its id cannot be
    // reused while a cancel may still signal it.
    child->waitUntilExitKeepingId();
    taskLock.lock();
    std::erase(mTasks, &*child);
    taskLock.unlock();
    child->reap();
    return child->exitStatus();
}

void Archivers::runAll(std::size_t jobs, unsigned atOnce, const Start& start, const Finished& finished)
{
    ItemPackerQueue queue(jobs, atOnce, start);
    while (const auto done = queue.next()) {
        if (!finished(done->job, done->status))
            queue.stop();
    }
}

void Archivers::terminate()
{
    std::lock_guard lock(mTaskLock);
    for (ChildProcess* task : mTasks)
        task->terminate();
}

} // namespace brellow
