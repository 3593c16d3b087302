/*
 * Counts the steps at work under one mutex and keeps logind's delay lock, when one is granted,
 * while that count is above zero. Announcements set two atomic flags without taking the mutex, so
 * they get through even while a step waits for logind's answer. beginStep() reads the flags after
 * asking for the lock, and endStep() belongs only after a beginStep() that returned true.
 */
#include "SleepInhibitor.h"

#include "Log.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>

namespace brellow {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
// A step waits for the lock; a stuck logind must not hold it for long.
constexpr int kCallTimeoutMs = 2000;

} // namespace

SleepInhibitor::SleepInhibitor(QDBusConnection systemBus, std::function<void()> announced)
    : mBus(std::move(systemBus))
    , mAnnounced(std::move(announced))
{
}

void SleepInhibitor::start()
{
    if (!mBus.isConnected())
        return;
    mBus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    mBus.connect(kService, kPath, kInterface, QStringLiteral("PrepareForShutdown"), this,
                 SLOT(prepareForShutdown(bool)));
}

void SleepInhibitor::prepareForSleep(bool start)
{
    announce(mSleeping, start, "suspend");
}

void SleepInhibitor::prepareForShutdown(bool start)
{
    announce(mShuttingDown, start, "shutdown");
}

void SleepInhibitor::announce(std::atomic<bool>& flag, bool start, const char* what)
{
    // A repeated value changes nothing: a second true neither logs nor calls mAnnounced again, and
    // a false with no announcement before it is ignored.
    if (flag.exchange(start) == start)
        return;
    if (!start) {
        logLine(std::string("The ") + what + " is over: steps start again");
        return;
    }
    logLine(std::string("A ") + what + " is announced: no new step starts");
    if (mAnnounced)
        mAnnounced();
}

bool SleepInhibitor::beginStep()
{
    std::lock_guard lock(mLock);
    // Only the first step asks logind. An invalid descriptor does not refuse the step, which then
    // runs without a lock.
    if (mSteps == 0 && !stepsRefused())
        mHeld = inhibit();
    // Looked at with the lock held: an announcement that came meanwhile
    // found the lock and waits for this step, or is seen here.
    if (stepsRefused()) {
        // With no step counted, the lock was taken just now and would delay the announced suspend
        // for nothing; otherwise the steps at work still need it.
        if (mSteps == 0)
            mHeld.reset();
        return false;
    }
    ++mSteps;
    return true;
}

void SleepInhibitor::endStep()
{
    std::lock_guard lock(mLock);
    // Two overlapping steps take the count through 1, 2, 1, 0, and only the last drop closes the
    // descriptor. The zero test keeps an unmatched call from wrapping the unsigned count.
    if (mSteps > 0 && --mSteps == 0)
        mHeld.reset();
}

UniqueFd SleepInhibitor::inhibit()
{
    if (!mBus.isConnected())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:shutdown") << QStringLiteral("Brellow")
         << QStringLiteral("Packing the Trash: an item's archive is being committed") << QStringLiteral("delay");
    const QDBusMessage reply = mBus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (!mFailureLogged) {
            mFailureLogged = true;
            logLine("Cannot hold off a suspend or shutdown during a step: " + reply.errorMessage().toStdString());
        }
        return {};
    }
    const auto descriptor = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid())
        return {};
    // A copy of our own, closed on exec: no child may keep the lock.
    return UniqueFd(::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0));
}

} // namespace brellow
