/*
 * Runs a list of archives through the caller's step on a worker thread and hands each result back
 * to the main thread. The stop flag is looked at between archives, so a step under way is not
 * interrupted.
 */
#include "ArchiveWorker.h"

namespace brellow {

ArchiveWorker::ArchiveWorker(QObject* parent) : QObject(parent) {}

ArchiveWorker::~ArchiveWorker()
{
    // mThread then lets the item in hand finish and joins; what it posted
    // is dropped with it.
    stopAfterCurrentArchive();
}

bool ArchiveWorker::start(std::vector<std::string> archives, Step step, Done done, Finished finished,
                          std::function<void()> afterAll)
{
    if (mRunning)
        return false;
    mRunning = true;
    mStop = false;
    mThread.post([this, archives = std::move(archives), step = std::move(step), done = std::move(done),
                  finished = std::move(finished), afterAll = std::move(afterAll)] {
        for (const std::string& archive : archives) {
            if (mStop)
                break;
            Result result = step(archive);
            mThread.deliver([done, result = std::move(result)] { done(result); });
        }
        if (afterAll && !mStop)
            afterAll();
        // Posted after a stop too, and for an empty list. mRunning is cleared first, so that
        // finished() may start the next operation.
        mThread.deliver([this, finished] {
            mRunning = false;
            finished();
        });
    });
    return true;
}

} // namespace brellow
