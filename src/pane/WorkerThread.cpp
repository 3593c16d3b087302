#include "WorkerThread.h"

namespace brellow {

WorkerThread::WorkerThread(const QString& name, QObject* parent) : QObject(parent), mWorker(new QObject)
{
    mThread.setObjectName(name);
    mWorker->moveToThread(&mThread);
    connect(&mThread, &QThread::finished, mWorker, &QObject::deleteLater);
    mThread.start();
}

WorkerThread::~WorkerThread()
{
    // Jobs not begun are dropped: the thread's event loop ends after the one in hand.
    mThread.requestInterruption();
    mThread.quit();
    mThread.wait();
}

void WorkerThread::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(
        mWorker,
        [this, job = std::move(job)] {
            if (!mThread.isInterruptionRequested())
                job();
        },
        Qt::QueuedConnection);
}

void WorkerThread::deliver(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

} // namespace brellow
