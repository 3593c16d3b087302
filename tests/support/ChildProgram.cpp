/*
 * Runs one child process through QProcess and gathers what it writes. The constructor only stores
 * the command and start() launches it, so the output and exit accessors mean something only
 * afterwards. Each output accessor drains the process's buffer into a string that keeps growing,
 * which lets a polling test search the whole text again every time.
 */
#include "ChildProgram.h"

#include <QFile>
#include <QStringList>

namespace brellow::test {

ChildProgram::ChildProgram(std::string program, std::vector<std::string> arguments, QProcessEnvironment environment)
    : mProgram(std::move(program))
    , mArguments(std::move(arguments))
{
    mProcess.setProcessEnvironment(environment);
    mProcess.setStandardInputFile(QProcess::nullDevice());
}

ChildProgram::~ChildProgram()
{
    if (mProcess.state() == QProcess::NotRunning)
        return;
    mProcess.kill();
    mProcess.waitForFinished(5000);
}

bool ChildProgram::start()
{
    QStringList arguments;
    for (const std::string& argument : mArguments)
        arguments << QFile::decodeName(QByteArray::fromStdString(argument));
    mProcess.start(QFile::decodeName(QByteArray::fromStdString(mProgram)), arguments);
    mStarted = mProcess.waitForStarted(int(kDefaultTimeout.count()));
    return mStarted;
}

bool ChildProgram::waitForExit(std::chrono::milliseconds timeout)
{
    return spinUntil([this] { return mProcess.state() == QProcess::NotRunning; }, timeout);
}

bool ChildProgram::isRunning() const
{
    return mProcess.state() != QProcess::NotRunning;
}

void ChildProgram::terminate()
{
    mProcess.terminate();
}

qint64 ChildProgram::pid() const
{
    return mProcess.processId();
}

int ChildProgram::exitCode() const
{
    // A program that never ran also counts as not running, with a normal exit and code 0, so
    // mStarted keeps it from looking like a success. A crash gives -1 too.
    if (!mStarted || isRunning() || mProcess.exitStatus() != QProcess::NormalExit)
        return -1;
    return mProcess.exitCode();
}

const std::string& ChildProgram::standardError()
{
    // QProcess hands over each byte once, hence the appending.
    mStandardError += mProcess.readAllStandardError().toStdString();
    return mStandardError;
}

const std::string& ChildProgram::standardOutput()
{
    mStandardOutput += mProcess.readAllStandardOutput().toStdString();
    return mStandardOutput;
}

std::string ChildProgram::error() const
{
    return mProcess.errorString().toStdString();
}

} // namespace brellow::test
