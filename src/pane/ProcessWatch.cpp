/*
 * Each watch() takes one of three routes, a pidfd notifier, a queued call or a poll timer, and all
 * end in report(), which clears the shared state before emitting ended().
 */
#include "ProcessWatch.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

namespace brellow {

namespace {

constexpr int kPollMs = 500;

bool processExists(pid_t pid)
{
    // Signal 0 delivers nothing; EPERM still proves the process exists.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

ProcessWatch::ProcessWatch(QObject* parent) : QObject(parent) {}

ProcessWatch::~ProcessWatch() = default;

void ProcessWatch::watch(pid_t pid)
{
    stop();
    mPid = pid;
    mPidFd.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (mPidFd.valid()) {
        // The descriptor turns readable when the process has ended.
        mNotifier = std::make_unique<QSocketNotifier>(mPidFd.get(), QSocketNotifier::Read);
        connect(mNotifier.get(), &QSocketNotifier::activated, this, [this] { report(); });
        return;
    }
    if (errno == ESRCH) {
        QMetaObject::invokeMethod(
            this,
            [this, pid] {
                // A stop() or a watch() on another pid before this queued call runs makes it do
                // nothing.
                if (mPid == pid)
                    report();
            },
            Qt::QueuedConnection);
        return;
    }
    mPoll = std::make_unique<QTimer>();
    connect(mPoll.get(), &QTimer::timeout, this, [this] {
        if (!processExists(mPid))
            report();
    });
    mPoll->start(kPollMs);
}

void ProcessWatch::stop()
{
    // The notifier goes before its descriptor is closed.
    mNotifier.reset();
    mPoll.reset();
    mPidFd.reset();
    mPid = -1;
}

void ProcessWatch::report()
{
    // Copied because stop() sets mPid to -1; stopping first lets a slot call watch() again.
    const pid_t pid = mPid;
    stop();
    Q_EMIT ended(pid);
}

} // namespace brellow
