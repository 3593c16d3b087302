// Child processes: how they ended, and termination of a child that ignores
// the polite request.

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace brellow;

TEST(ChildProcess, ReportsExitStatusOrSignal)
{
    const struct {
        const char* script;
        int code, signal;
        const char* described;
    } cases[] = {
        {"exit 0", 0, 0, "exit status 0"},
        {"exit 3", 3, 0, "exit status 3"},
        {"kill -TERM $$", -1, SIGTERM, "signal 15"},
    };
    for (const auto& c : cases) {
        const auto status = runToCompletion("/bin/sh", {"-c", c.script});
        ASSERT_TRUE(status) << c.script;
        EXPECT_EQ(status->code, c.code) << c.script;
        EXPECT_EQ(status->signal, c.signal) << c.script;
        EXPECT_EQ(status->succeeded(), c.code == 0) << c.script;
        EXPECT_EQ(status->describe(), c.described) << c.script;
    }
}

TEST(ChildProcess, ChildThatIgnoresTerminationIsKilled)
{
    int error = 0;
    auto child = ChildProcess::spawn("/bin/sh", {"-c", "trap '' TERM; exec sleep 120"}, ChildProcess::Output::Discard,
                                     error);
    ASSERT_TRUE(child) << error;
    // Give the shell time to set its trap before the request comes.
    const auto ready = runToCompletion("/bin/sleep", {"0.3"});
    ASSERT_TRUE(ready && ready->succeeded());
    child->terminate();
    child->waitUntilExitKeepingId();
    child->reap();
    EXPECT_EQ(child->exitStatus().signal, SIGKILL);
}
