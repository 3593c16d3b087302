/*
 * Carries signals out of their handler into the event loop: forwardSignal writes one byte to a
 * pipe, the notifier wakes readSignals, and that calls mQuit for each byte.
 */
#include "QuitSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace brellow {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end, for the handler: async-signal-safe calls only.
volatile sig_atomic_t sWriteEnd = -1;

void forwardSignal(int signal)
{
    // The interrupted code may be about to look at errno, which write can change.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(sWriteEnd, &number, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals() = default;

bool QuitSignals::install(Quit quit)
{
    int ends[2] = {-1, -1};
    // Non-blocking, so that a full pipe cannot hang the handler.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    mRead = UniqueFd(ends[0]);
    mWrite = UniqueFd(ends[1]);
    mQuit = std::move(quit);
    // Set before the handlers go in, so that an early signal finds the pipe.
    sWriteEnd = mWrite.get();
    mNotifier = std::make_unique<QSocketNotifier>(mRead.get(), QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kQuitSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

QuitSignals::~QuitSignals()
{
    if (!mNotifier)
        return;
    // The handlers go first, while the pipe is still open; the members close it afterwards.
    for (const int signal : kQuitSignals)
        ::signal(signal, SIG_DFL);
    sWriteEnd = -1;
}

void QuitSignals::readSignals()
{
    unsigned char numbers[16];
    // Bytes beyond 16 stay in the pipe and wake the notifier again; a failed read gives -1 and
    // skips the loop.
    const ssize_t count = ::read(mRead.get(), numbers, sizeof numbers);
    for (ssize_t i = 0; i < count; ++i)
        mQuit(numbers[i]);
}

} // namespace brellow
