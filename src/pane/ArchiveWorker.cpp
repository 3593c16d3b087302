#include "ArchiveWorker.h"

namespace brellow {

ArchiveWorker::ArchiveWorker(QObject* parent)
    : QObject(parent)
{
}

ArchiveWorker::~ArchiveWorker()
{
    stopAfterCurrentArchive();
    if (mThread.joinable())
        mThread.join();
    // What the thread posted is dropped with this object.
}

bool ArchiveWorker::start(std::vector<std::string> archives, Step step, Done done, Finished finished)
{
    if (mRunning)
        return false;
    if (mThread.joinable())
        mThread.join();
    mRunning = true;
    mStop = false;
    mThread = std::thread([this, archives = std::move(archives), step = std::move(step), done = std::move(done),
                           finished = std::move(finished)] {
        for (const std::string& archive : archives) {
            if (mStop)
                break;
            Result result = step(archive);
            QMetaObject::invokeMethod(this, [done, result = std::move(result)] { done(result); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this,
            [this, finished] {
                if (mThread.joinable())
                    mThread.join();
                mRunning = false;
                finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace brellow
