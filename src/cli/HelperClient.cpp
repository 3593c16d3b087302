/*
 * Turns pushed notifications into a queue that callers read with a timeout. The observers append
 * to mReports and call mWake, which is set only while waitUntil runs its event loop. nextReport
 * takes the oldest entry, and askStatus combines send with repeated nextReport calls.
 */
#include "HelperClient.h"

#include "NotificationCenter.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace brellow::cli {

HelperClient::HelperClient(NotificationCenter& center, std::string appID) : mCenter(center), mAppID(std::move(appID))
{
    for (const char* name : {notify::kDStatus, notify::kDInformation, notify::kDProgress}) {
        mCenter.addObserver(name, [this](const Notification& notification) {
            mReports.push_back(notification);
            if (mWake)
                mWake();
        });
    }
    mCenter.waitForSubscriptions();
}

HelperClient::~HelperClient()
{
    // The observer callbacks capture this, so they must not outlive mReports and mWake.
    mCenter.removeObserver();
}

void HelperClient::send(const char* name)
{
    mCenter.post(name, mAppID);
    // The program may end right after; the post must not be lost with it.
    mCenter.flush();
}

std::optional<std::string> HelperClient::askStatus(std::chrono::milliseconds timeout)
{
    // Only reports that come after the question count as its answer.
    dropReports();
    send(notify::kDidSelect);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Recomputed each round so that skipped reports don't extend the wait: with 1000 ms, a
        // progress report after 400 ms leaves about 600. Reports skipped here are lost to later
        // nextReport calls.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        std::optional<Notification> report = nextReport(std::max(left, std::chrono::milliseconds(0)));
        if (!report)
            return std::nullopt;
        if (report->name == notify::kDStatus)
            return report->object;
    }
}

std::optional<Notification> HelperClient::nextReport(std::chrono::milliseconds timeout)
{
    if (!waitUntil([this] { return !mReports.empty(); }, timeout))
        return std::nullopt;
    Notification report = std::move(mReports.front());
    mReports.pop_front();
    return report;
}

bool HelperClient::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // Tested before the timeout, so a report already queued is delivered even with zero time left.
    if (done())
        return true;
    if (timeout.count() <= 0)
        return false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    mWake = [&] {
        if (done())
            loop.quit();
    };
    deadline.start(timeout);
    loop.exec();
    // The callback refers to the local loop and done, so it must be cleared before they go out of
    // scope.
    mWake = nullptr;
    // Either the timer or a report may have ended the loop; asking again tells which.
    return done();
}

} // namespace brellow::cli
