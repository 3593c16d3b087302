/*
 * Passes a whole operation as one queued call to an object living on the thread, and passes
 * results back as queued calls to the worker, so they arrive in the order they were posted.
 */
#include "ArchiveWorker.h"

namespace brellow {

ArchiveWorker::ArchiveWorker(QObject* parent)
    : QObject(parent)
    , mContext(new QObject)
{
    mThread.setObjectName(QStringLiteral("trash operation"));
    // Created without a parent, because Qt refuses to move an object that has one.
    mContext->moveToThread(&mThread);
    connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
    mThread.start();
}

ArchiveWorker::~ArchiveWorker()
{
    // Set before quit(), which takes effect only once the running loop returns to the event loop.
    stopAfterCurrentArchive();
    mThread.quit();
    mThread.wait();
    // What the thread posted is dropped with this object.
}

bool ArchiveWorker::start(std::vector<std::string> archives, Step step, Done done, Finished finished,
                          std::function<void()> afterAll)
{
    if (mRunning)
        return false;
    mRunning = true;
    // A stop left from the previous run would otherwise skip every item.
    mStop = false;
    QMetaObject::invokeMethod(
        mContext,
        [this, archives = std::move(archives), step = std::move(step), done = std::move(done),
         finished = std::move(finished), afterAll = std::move(afterAll)] {
            for (const std::string& archive : archives) {
                if (mStop)
                    break;
                Result result = step(archive);
                QMetaObject::invokeMethod(this, [done, result = std::move(result)] { done(result); },
                                          Qt::QueuedConnection);
            }
            if (afterAll && !mStop)
                afterAll();
            QMetaObject::invokeMethod(
                this,
                [this, finished] {
                    // Cleared first, so finished() can start the next operation.
                    mRunning = false;
                    finished();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace brellow
