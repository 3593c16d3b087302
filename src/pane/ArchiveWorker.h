#pragma once
// Runs one archive operation (restore, extract, delete) at a time, archive by
// archive, on a thread of its own. The thread is never detached: destroying
// the worker (the window closing) lets the archive in hand finish, skips the
// rest, and waits, so no archive is left half-removed with its trash info gone
// or the reverse. The worker never waits for the main thread; it reports each
// archive and its end there with queued calls.

#include <QObject>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace brellow {

class ArchiveWorker : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::string archive;
        bool ok = false;
        std::string reason;               // why not, when !ok
        std::vector<std::string> placed;  // where restored or extracted entries went
    };
    using Step = std::function<Result(const std::string& archive)>;
    using Done = std::function<void(const Result&)>;
    using Finished = std::function<void()>;

    explicit ArchiveWorker(QObject* parent = nullptr);
    ~ArchiveWorker() override;

    bool running() const { return mRunning; }
    // Runs step on each archive in order on a new thread. done follows each
    // archive and finished the last one, both on the main thread. False when
    // an operation runs already.
    bool start(std::vector<std::string> archives, Step step, Done done, Finished finished);
    // The archive in hand is finished; the others are left as they are.
    void stopAfterCurrentArchive() { mStop = true; }

private:
    std::thread mThread;
    std::atomic<bool> mStop {false};
    bool mRunning = false;   // main thread only
};

} // namespace brellow
