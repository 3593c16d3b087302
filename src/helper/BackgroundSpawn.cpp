#include "BackgroundSpawn.h"

#include "ChildProcess.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace brellow {

namespace {

// From the kernel's ioprio interface; glibc has no wrapper.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;
constexpr int kLowestNice = 19;

// The lowest CPU priority and the idle I/O class for the calling thread, in
// the child the whole new process; SCHED_IDLE where the kernel allows it, so
// that the child runs only on time no other program wants. Best effort: a
// kernel without them still runs the child. Async-signal-safe.
void lowerToBackgroundPriority()
{
    const sched_param idle {};
    ::sched_setscheduler(0, SCHED_IDLE, &idle);
    ::setpriority(PRIO_PROCESS, 0, kLowestNice);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoprioClassIdle << kIoprioClassShift);
}

} // namespace

void setBackgroundPriority(bool on)
{
    ChildProcess::setInChildStep(on ? lowerToBackgroundPriority : nullptr);
}

} // namespace brellow
