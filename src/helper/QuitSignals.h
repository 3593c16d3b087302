#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, a service manager's stop, Ctrl-C) are
// a quit for the helper: the handler only writes the signal's number to a
// pipe, and the main thread's event loop reads it and calls the quit given.

#include "UniqueFd.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace brellow {

class QuitSignals {
public:
    // Called on the main thread with the signal's number, once per signal.
    using Quit = std::function<void(int signal)>;

    // Installs the handlers; false (and nothing installed) when the pipe
    // cannot be made. Needs the application object.
    bool install(Quit quit);
    QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;
    ~QuitSignals();

private:
    void readSignals();

    UniqueFd mRead;
    UniqueFd mWrite;
    std::unique_ptr<QSocketNotifier> mNotifier;
    Quit mQuit;
};

} // namespace brellow
