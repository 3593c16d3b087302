#pragma once
// Tells the main thread at once when a process ends, through a pidfd read by
// the event loop: the settings window learns that its helper has gone without
// polling. Kernels without pidfd_open get a twice-a-second look at the
// process instead.

#include "UniqueFd.h"

#include <QObject>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace brellow {

class ProcessWatch : public QObject {
    Q_OBJECT
public:
    explicit ProcessWatch(QObject* parent = nullptr);
    ~ProcessWatch() override;

    // Watches pid, replacing any earlier watch. A process that is gone
    // already is reported as ended, from the event loop.
    void watch(pid_t pid);
    // Stops watching; nothing is reported for the earlier process.
    void stop();
    pid_t pid() const { return mPid; }

Q_SIGNALS:
    void ended(pid_t pid);

private:
    void report();

    pid_t mPid = -1;
    UniqueFd mPidFd;
    std::unique_ptr<QSocketNotifier> mNotifier;
    std::unique_ptr<QTimer> mPoll;
};

} // namespace brellow
