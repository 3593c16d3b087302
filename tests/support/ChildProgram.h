#pragma once
// One program run by a test, such as BRELLOW_RESOURCE_DIR "/brellowd": started
// from an absolute path with the given arguments and environment (see
// TempHome::environment), standard input from /dev/null, standard output and
// error captured. Waiting spins the event loop, so notifications keep arriving
// meanwhile. A program still running when the object is destroyed is killed
// and reaped.

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <string>
#include <vector>

#include "PrivateBus.h"

namespace brellow::test {

class ChildProgram {
public:
    ChildProgram(std::string program, std::vector<std::string> arguments, QProcessEnvironment environment);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // False when the program could not be started (see error()).
    bool start();
    // Until the program has ended; false on timeout (it keeps running).
    bool waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
    bool isRunning() const;
    // Sends SIGTERM; the program is not waited for.
    void terminate();

    qint64 pid() const;
    // The exit status, or -1 unless it was started and has exited normally.
    int exitCode() const;
    // Everything the program wrote so far.
    const std::string& standardError();
    const std::string& standardOutput();
    std::string error() const;

private:
    std::string mProgram;
    std::vector<std::string> mArguments;
    QProcess mProcess;
    bool mStarted = false;
    std::string mStandardError;
    std::string mStandardOutput;
};

} // namespace brellow::test
