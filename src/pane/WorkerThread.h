#pragma once
// The window's one way of working off the main thread, as Qt's examples do:
// a worker object on a QThread that belongs to the object using it (the
// list and look-up threads, and ArchiveWorker's operations). Jobs run one
// after another on that thread; what they give back comes on the owner's
// thread by a queued call. Destroying the WorkerThread lets the job in hand
// finish, drops the jobs not begun, and joins the thread; a result still on
// its way is dropped with it, so it never reaches an object that has gone.

#include <QObject>
#include <QThread>

#include <functional>
#include <utility>

namespace brellow {

class WorkerThread : public QObject {
    Q_OBJECT
public:
    // name names the thread (for debuggers and the process table).
    explicit WorkerThread(const QString& name, QObject* parent = nullptr);
    ~WorkerThread() override;

    // Runs job on the thread and then done(result) on this object's thread.
    template <typename Result>
    void run(std::function<Result()> job, std::function<void(Result)> done)
    {
        post([this, job = std::move(job), done = std::move(done)] {
            Result result = job();
            deliver([done, result = std::move(result)]() mutable { done(std::move(result)); });
        });
    }

    // Runs job on the thread, after the jobs posted before it.
    void post(std::function<void()> job);
    // From a job: runs step on this object's thread (in order), unless this
    // object has gone by then.
    void deliver(std::function<void()> step);

private:
    QThread mThread;
    QObject* mWorker = nullptr; // lives on mThread; deleted when it finishes
};

} // namespace brellow
