#pragma once
// Runs one Trash operation (restore, extract, delete, empty) at a time, item
// by item, on a WorkerThread of its own that its destructor stops and joins:
// destroying the worker (the window closing) lets the item in hand finish,
// skips the rest, and waits, so no item is left half-removed with its trash
// info gone or the reverse. The worker never waits for the main thread; it
// reports each item and its end there with queued calls.

#include "Error.h"
#include "WorkerThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brellow {

class ArchiveWorker : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::string archive; // the item's files/ path
        bool ok = false;
        std::optional<Error> error;      // why not, when !ok
        std::vector<std::string> placed; // where restored or extracted entries went
        bool gone = false;               // nothing was there any more when its turn came
    };
    using Step = std::function<Result(const std::string& archive)>;
    using Done = std::function<void(const Result&)>;
    using Finished = std::function<void()>;

    explicit ArchiveWorker(QObject* parent = nullptr);
    ~ArchiveWorker() override;

    bool running() const { return mRunning; }
    // Runs step on each item in order on the worker's thread, then afterAll
    // there (unless stopped). done follows each item and finished the last
    // one, both on the main thread. False when an operation runs already.
    bool start(std::vector<std::string> archives, Step step, Done done, Finished finished,
               std::function<void()> afterAll = {});
    // The item in hand is finished; the others are left as they are.
    void stopAfterCurrentArchive() { mStop = true; }

private:
    std::atomic<bool> mStop {false};
    bool mRunning = false; // main thread only
    // Last: destroyed (and joined) first, while what its job reads still exists.
    WorkerThread mThread {QStringLiteral("trash operation")};
};

} // namespace brellow
